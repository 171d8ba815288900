/*
 * Turns a cloned card into an open or a locked level entry. Initialize only stores its arguments;
 * OnStart then runs SetUp, which splits on the sign of the score. An open card's button leads
 * through OnPress to the curtain.
 */
#include "game/shell/card.h"

#include <algorithm>

#include "engine/core/world.h"

void Card::Initialize(int score_, engine::SpritePtr pic_, Loading* loading_) {
  score = score_;
  pic = std::move(pic_);
  loading = loading_;
  initialized = true;
}

// The set-up waits for the first frame, as the template's own start does, so Initialize can come
// right after the clone is made.
void Card::OnStart() {
  if (initialized) SetUp();
}

void Card::SetUp() {
  // A second pass would add another click listener, so one press would ask for the scene twice.
  if (setUp) return;
  setUp = true;
  if (number) number->SetText(Object().Name());
  if (score == -1) {
    if (groupStars) groupStars->SetActive(false);
  } else if (picture && pic) {
    picture->sprite = pic;
    picture->SetNativeSize();
  }
  if (score < 0) {
    if (block) block->SetActive(true);
    if (anim) anim->Stop();
    if (btn) btn->SetInteractable(false);
    return;
  }
  if (btn) {
    // The listener holds a handle instead of this, so a click that arrives after the card is
    // destroyed does nothing.
    engine::Ref<Card> self(this);
    btn->onClick.AddListener([self] {
      if (Card* card = self.Get()) card->OnPress();
    });
    btn->SetInteractable(true);
  }
  if (block) block->SetActive(false);
  // Capped by the toggles present: with three stars, a score of 5 lights all three and a score of
  // 2 the first two.
  const int on = std::min<int>(score, static_cast<int>(stars.size()));
  for (int i = 0; i < on; ++i)
    if (stars[static_cast<std::size_t>(i)]) stars[static_cast<std::size_t>(i)]->SetIsOn(true);
  engine::Transform& t = GetTransform();
  engine::Vec3 p = t.LocalPosition();
  t.SetLocalPosition({p.x, p.y, 0});
}

void Card::OnPress() {
  // No sound: the curtain's closing is the answer to the press.
  if (Loading* curtain = loading.Get()) curtain->LoadScene(Object().Name(), Loading::CloseSeconds);
}

void Card::Reflect(engine::TypeBuilder<Card>& t) {
  t.Field("picture", &Card::picture)
      .Field("block", &Card::block)
      .Field("stars", &Card::stars)
      .Field("btn", &Card::btn)
      .Field("groupStars", &Card::groupStars)
      .Field("anim", &Card::anim)
      .Field("score", &Card::score)
      .Field("number", &Card::number);
}

PUTAWAY_REGISTER_COMPONENT(Card)

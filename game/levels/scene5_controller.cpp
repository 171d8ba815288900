/*
 * Drops a row of books onto a shelf and lets the player reorder them by dragging. OnCreate
 * computes each slot's resting place; Press, Hold and Release then act on the one held book in
 * curColl, whose home is curPos. Trade changes bookcolls and positions together, so an index means
 * the same book in both. CheckWin runs at each release and reads the order from the slots, not
 * from where the books are on screen.
 */
#include "game/levels/scene5_controller.h"

#include <string>
#include <utility>

#include "engine/anim/tween.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/type_registry.h"
#include "game/ads/ads_service.h"
#include "game/audio/audio_service.h"
#include "game/hud/game_view.h"
#include "game/levels/level_wiring.h"
#include "game/player/game_service.h"
#include "game/player/player_service.h"
#include "game/shell/game_services.h"
#include "game/shell/input_service.h"
#include "game/shell/service_lookup.h"
#include "game/telemetry/telemetry_service.h"
#include "game/toolkit/integer_name.h"
#include "game/toolkit/view.h"

namespace {
constexpr const char* kEndPiece = "Block";
// Height of a book's bottom edge when its drop begins.
constexpr float kFallHeight = 10.0f;
constexpr float kShelfTop = -3.5f;  // the books' bottom edge when they rest
}  // namespace

void Scene5Controller::OnCreate() {
  if (!WireLevelServices(*this)) return;  // the boot scene has been asked for; this scene is about to go

  allSize = 0;
  // The total includes the end pieces and must be known before the loop below, which centres the
  // row on x = 0.
  for (int k = 0; k < kSlots; ++k) allSize += Width(k);
  positions.clear();
  StartRoutine(Pausing());
  // left is the left edge of the next slot. With eleven widths of 1 it starts at -5.5, which puts
  // the first centres at -5 and -4.
  float left = -allSize * 0.5f;
  for (int k = 0; k < kSlots; ++k) {
    engine::SceneObject& book = bookcolls[static_cast<std::size_t>(k)]->Object();
    float w = Width(k), h = bookcolls[static_cast<std::size_t>(k)]->Size().y;
    float x = left + w * 0.5f;
    book.transform.SetPosition({x, h * 0.5f + kFallHeight, 0});
    // The same duration drives the sound and the tween, so each book is heard as it lands.
    float t = GetWorld().GetRandom().Range(1.0f, 2.0f);
    StartRoutine(PlaySoundEffect(t));
    engine::Vec3 rest{x, h * 0.5f + kShelfTop, 0};
    engine::Tween::Move(book, rest, t, engine::Ease::QuadOut);
    // Stores the resting place, not the raised start, and in slot order so that it lines up with
    // bookcolls.
    positions.push_back(rest);
    left += w;
  }
}

void Scene5Controller::OnStart() {
  if (!groupButtonLeft) return;
  engine::RectTransform& r = *groupButtonLeft;
  // Moves the anchors, pivot and lower offset to y = 0 and keeps every x as the scene set it.
  r.SetAnchorMin({r.AnchorMin().x, 0});
  r.SetAnchorMax({r.AnchorMax().x, 0});
  r.SetPivot({r.Pivot().x, 0});
  r.SetOffsetMin({r.OffsetMin().x, 0});
}

void Scene5Controller::PauseGame(bool isPause) { StartRoutine(Pausing(isPause)); }

// The flag changes 0.7 seconds after the request. Requests do not cancel each other: true followed
// by false 0.3 seconds later still gives a pause of about 0.3 seconds.
engine::Routine Scene5Controller::Pausing(bool isPause) {
  co_await engine::Seconds(0.7f);
  isPauseGame = isPause;
}

engine::Routine Scene5Controller::Pausing() {
  co_await engine::Seconds(2.0f);
  isPauseGame = false;
}

engine::Routine Scene5Controller::PlaySoundEffect(float time) {
  co_await engine::Seconds(time);
  PlayBook();
}

void Scene5Controller::PlayBook() {
  if (audioService) audioService->PlaySoundGame(SoundGame::itemBook);
}

void Scene5Controller::OnUpdate() {
  if (isPauseGame || isWin || GetWorld().GetTime().timeScale == 0) return;
  if (!gameServices) return;  // set-up was cut short: the boot scene is on its way
  engine::Vec3 world = PointerWorldPosition(GetWorld());
  engine::Vec2 p{world.x, world.y};
  const engine::PointerState pointer = GetWorld().Input().Unclaimed();
  // A press is tested first, so a frame that reports both pressed and held starts a new hold.
  // Without a held book, the other two branches do nothing.
  if (pointer.pressed) {
    Press(p);
  } else if (pointer.held && curColl) {
    Hold(p);
  } else if (pointer.released && curColl) {
    Release();
  }
}

void Scene5Controller::Press(engine::Vec2 p) {
  engine::Collider2D* hit = GetWorld().GetSystem<engine::PhysicsWorld>().OverlapPoint(p);
  // End pieces are turned away by name because they are in bookcolls too, and SlotOf would give
  // them a valid slot.
  if (!hit || hit->Object().Name() == kEndPiece) return;
  int slot = SlotOf(hit);
  if (slot < 0) {
    WarnOnce(hit->Object(), "is not a book of the shelf (not in bookcolls); the press is ignored");
    return;
  }
  PlayBook();
  curColl = bookcolls[static_cast<std::size_t>(slot)];
  if (engine::SpriteRenderer* r = RendererOf(*curColl)) r->sortingOrder = 10;
  // Remembers the home of the held book; Trade moves it along, and Release slides the book back to
  // it.
  curPos = {positions[static_cast<std::size_t>(slot)].x, positions[static_cast<std::size_t>(slot)].y};
}

void Scene5Controller::Hold(engine::Vec2 p) {
  // The slot is looked up every time because a trade changes it during the hold.
  int i = SlotOf(curColl.Get());
  if (i < 0) return;  // cannot happen: only books of the shelf are ever held
  // The direction is measured from the book's home, not from where it is drawn at the moment.
  bool right = p.x > curPos.x;
  int j = right ? i + 1 : i - 1;
  // There is no trading with an end piece: slot 9 pushed right gives j = 10 and slot 1 pushed left
  // gives j = 0, and both leave before the book moves.
  if (right ? j > kLastBook : j < kFirstBook) return;
  limit = allSize * 0.5f + Width(i) - 2 * Width(right ? kLastBook - 1 : kFirstBook);
  engine::Transform& held = curColl->Object().transform;
  held.SetPosition({ClampLimit(p.x, -limit, limit), held.Position().y, 0});
  // Reads the neighbour's current position, which may still be mid-tween; the trade happens once
  // the pointer itself reaches that centre.
  float neighbourX = bookcolls[static_cast<std::size_t>(j)]->Object().transform.Position().x;
  if (right ? p.x >= neighbourX : p.x <= neighbourX) Trade(i, j);
}

void Scene5Controller::Trade(int i, int j) {
  const float sign = j > i ? 1.0f : -1.0f;  // +1: the held book moves right
  const auto si = static_cast<std::size_t>(i), sj = static_cast<std::size_t>(j);
  // Each book shifts by the other's width. A held book of width 1 at x = 0 and a right neighbour
  // of width 2 at 1.5 end at 2 and 0.5, still filling -0.5 to 2.5. Both widths must be read before
  // the swaps below, which change what the slots hold.
  positions[sj].x -= sign * Width(i);
  engine::Tween::Move(bookcolls[sj]->Object(), positions[sj], moveTime, engine::Ease::Linear);
  curPos.x += sign * Width(j);
  positions[si] = {curPos.x, curPos.y, 0};
  std::swap(bookcolls[si], bookcolls[sj]);
  // Both lists swap together; the held book's new home was written to slot i and ends up in slot j
  // with it.
  std::swap(positions[si], positions[sj]);
}

void Scene5Controller::Release() {
  PlayBook();
  engine::Tween::Move(curColl->Object(), {curPos.x, curPos.y, 0}, moveTime, engine::Ease::Linear);
  if (engine::SpriteRenderer* r = RendererOf(*curColl)) r->sortingOrder = 0;
  curColl = nullptr;
  // The slots are already final here, so the check need not wait for the slide home.
  CheckWin();
}

void Scene5Controller::CheckWin() {
  std::optional<int> previous;
  for (int k = kFirstBook; k <= kLastBook; ++k) {
    std::optional<int> n = ParseIntegerName(bookcolls[static_cast<std::size_t>(k)]->Object().Name());
    if (!n) {
      WarnOnce(bookcolls[static_cast<std::size_t>(k)]->Object(), "no longer has a number for a name; no win");
      return;
    }
    // Books 1, 2, 2 pass, while 1, 3, 2 stops at the last one because 3 > 2.
    if (previous && *previous > *n) return;
    previous = n;
  }
  isWin = true;
  if (view) view->ShowWin();
}

// Compares by identity and gives -1 for a collider that is not on the shelf; the end pieces give 0
// and 10.
int Scene5Controller::SlotOf(const engine::Collider2D* collider) const {
  for (std::size_t k = 0; k < bookcolls.size(); ++k)
    if (bookcolls[k].Get() == collider) return static_cast<int>(k);
  return -1;
}

// The index is the number in the book's name, not its slot, so trades do not affect it. Callers
// must expect null when the name is no number or is out of range.
engine::SpriteRenderer* Scene5Controller::RendererOf(const engine::Collider2D& collider) const {
  std::optional<int> n = ParseIntegerName(collider.Object().Name());
  if (!n || *n < 0 || *n >= static_cast<int>(renderers.size())) return nullptr;
  return renderers[static_cast<std::size_t>(*n)].Get();
}

void Scene5Controller::WarnOnce(const engine::SceneObject& object, const std::string& what) {
  // The set is keyed by object alone, so after one warning any other message about the same object
  // is dropped as well.
  if (!warned.insert(&object).second) return;
  engine::Log::Warning("bookshelf: '" + object.Path() + "' " + what);
}

namespace {
// The shelf layout the controller's arithmetic relies on, checked once the references are resolved.
bool ReadBookcolls(Scene5Controller& c, const engine::FieldValue& v, engine::LoadContext& ctx) {
  if (!engine::FieldCodec<std::vector<engine::Ref<engine::BoxCollider2D>>>::Read(v, c.bookcolls, ctx)) return false;
  if (v.Size() != Scene5Controller::kSlots)
    return ctx.Fail(v, "expected " + std::to_string(Scene5Controller::kSlots) +
                           " box colliders: an end piece, nine books, an end piece"),
           false;
  for (std::size_t k = 0; k < v.Size(); ++k) {
    engine::FieldValue at = v.At(k);
    if (at.IsNull()) return ctx.Fail(at, "every slot of the shelf needs its collider"), false;
    const bool end = k == 0 || k + 1 == v.Size();
    // The checks wait because renderers is registered after bookcolls and its size is needed here.
    // The slot value and the end flag are copied, since the loop's locals are gone by the time
    // this runs.
    ctx.DeferObject(at, [&c, &ctx, at, end](engine::SceneObject& object) {
      const std::string& name = object.Name();
      if (end) {
        if (name != kEndPiece) ctx.Fail(at, "'" + object.Path() + "' stands at an end of the shelf: name it \"Block\"");
        return;
      }
      std::optional<int> n = ParseIntegerName(name);
      if (!n)
        ctx.Fail(at, "'" + object.Path() + "' is a book: its name must be its number");
      else if (*n < 0 || *n >= static_cast<int>(c.renderers.size()))
        ctx.Fail(at, "'" + object.Path() + "' is book " + std::to_string(*n) + ", but renderers has no entry " +
                         std::to_string(*n));
    });
  }
  return true;
}
}  // namespace

void Scene5Controller::Reflect(engine::TypeBuilder<Scene5Controller>& t) {
  t.CustomField("bookcolls", ReadBookcolls, true)
      .Field("view", &Scene5Controller::view)
      .Field("renderers", &Scene5Controller::renderers, true)
      .Field("moveTime", &Scene5Controller::moveTime)
      .Field("groupButtonLeft", &Scene5Controller::groupButtonLeft)
      .Method("PauseGame", &Scene5Controller::PauseGame);
}

PUTAWAY_REGISTER_COMPONENT(Scene5Controller)

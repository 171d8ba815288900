/*
 * Decides placement from how close each garment is to its hook, not from a group's child count.
 * For that reason CheckWin runs in every unguarded frame, and it also does the clamping, the
 * locking and the sound. ReadWardrobeGroup checks at load for the behaviour that this locking
 * switches off.
 */
#include "game/levels/scene6_controller.h"

#include <cmath>
#include <string>

#include "game/hud/game_view.h"
#include "game/levels/group_set_up.h"
#include "game/toolkit/move_gameobject.h"

void Scene6Controller::OnCreate() {
  InintService();
  soundGame = [this](SoundGame s) { PlaySound(s); };
  groupObjects = {&groupObject1};
  SoundHandler sound = [this](SoundGame s) { soundGame(s); };
  SetUpGroup(groupObject1, &sound);
}

void Scene6Controller::OnStart() { StartRoutine(PlayClothEffect()); }

engine::Routine Scene6Controller::PlayClothEffect() {
  co_await engine::Seconds(1);
  soundGame(SoundGame::clothEffect);
}

void Scene6Controller::OnUpdate() {
  if (IsFrameGuarded()) return;
  // Routing comes first so that the clamp and the placement test in CheckWin see this frame's
  // movement.
  Action(0);
  CheckWin();
}

void Scene6Controller::CheckWin() {
  bool allPlaced = true;
  for (GroupObject* g : groupObjects) {
    ReOrganize& r = *g->GetReOrganize();
    r.LimitExtraHorizontalMovement(kRailReach);
    for (std::size_t i = 0; i < g->objects.size(); ++i) {
      engine::SceneObject* garment = g->objects[i].Get();
      // An offset of 0.05 counts as placed and 0.1 does not. The negated comparison also treats a
      // NaN offset as not placed.
      if (!garment || !(std::fabs(garment->transform.LocalPosition().x) < kPlacedWithin)) {
        allPlaced = false;
        // The loop goes on after a miss, so later garments are still locked and heard in this
        // frame.
        continue;
      }
      // Relies on moveGameobjectsTotal having the same order as objects.
      MoveGameobject* move = r.moveGameobjectsTotal[i].Get();
      // The active flag doubles as the memory of what was already placed, which keeps the sound to
      // one play per lock.
      if (move && move->IsActive()) {
        move->IsActive(false);
        soundGame(SoundGame::correct);
      }
    }
  }
  if (!allPlaced) return;
  isWin = true;
  if (view) view->ShowWin();
}

namespace {
// The group as any group is read, then every garment checked for the behaviour that lets it slide and
// that being placed switches off (checked once the whole file is built, when the objects exist).
bool ReadWardrobeGroup(Scene6Controller& c, const engine::FieldValue& v, engine::LoadContext& ctx) {
  if (!engine::FieldCodec<GroupObject>::Read(v, c.groupObject1, ctx)) return false;
  std::optional<engine::FieldValue> list = v.Member("objects");
  for (std::size_t i = 0; i < list->Size(); ++i) {
    engine::FieldValue entry = list->At(i);
    // Empty entries have no object to inspect, so they get no deferred check.
    if (entry.IsNull()) continue;
    ctx.DeferObject(entry, [entry, &ctx](engine::SceneObject& garment) {
      if (!garment.GetComponent<MoveGameobject>())
        ctx.Fail(entry, "'" + garment.Path() +
                            "' has no MoveGameobject; every garment of the wardrobe must slide along its rail");
    });
  }
  return true;
}
}  // namespace

void Scene6Controller::Reflect(engine::TypeBuilder<Scene6Controller>& t) {
  t.Inherit<SceneAbstract>().CustomField("groupObject1", ReadWardrobeGroup, true);
}

PUTAWAY_REGISTER_COMPONENT(Scene6Controller)

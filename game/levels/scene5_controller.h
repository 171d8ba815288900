// Level 5, the bookshelf. Nine books stand between two end pieces named "Block"; the player sorts them
// by sliding: a pressed book is lifted to the front and follows the pointer horizontally; pushed past
// the middle of a neighbour, the neighbour slides over into the gap and the two trade slots; let go, it
// slides home. The level is won at the release that leaves the books in ascending order.
//
// The level has no dispatchers or groups: it keeps the shelf as two aligned lists, `bookcolls` (who
// stands in slot k) and `positions` (where slot k's book rests), and moves books with tweens. Its
// service wiring is every level's (level_wiring.h); its pause, the same as every level's, is kept here by
// hand.
//
// Scene data is checked when the scene loads: `bookcolls` holds exactly eleven box colliders, the
// end pieces at slots 0 and 10 are named "Block" and the books between them are named by integers
// that index `renderers`; anything else is refused with the object and field. At run time a press on
// a collider that is not one of `bookcolls` (scenery given a collider by mistake) is logged once per
// object and ignored.
#pragma once

#include <set>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/rect_transform.h"

namespace Services {
class InputService;
class GameServices;
class AudioService;
class AdsService;
class PlayerService;
class GameService;
}  // namespace Services
class TelemetryService;
class GameView;

class Scene5Controller : public engine::Component {
 public:
  static constexpr int kSlots = 11;  // end piece, nine books, end piece
  static constexpr int kFirstBook = 1;
  static constexpr int kLastBook = 9;

  std::vector<engine::Ref<engine::BoxCollider2D>> bookcolls;
  std::vector<engine::Ref<engine::SpriteRenderer>> renderers;
  float moveTime = 0.5f;
  engine::Ref<engine::RectTransform> groupButtonLeft;
  std::vector<engine::Vec3> positions;
  bool isPauseGame = false;
  bool isWin = false;
  engine::Ref<engine::BoxCollider2D> curColl;
  engine::Vec2 curPos;
  float allSize = 0;
  float limit = 0;
  Services::InputService* inputService = nullptr;
  Services::GameServices* gameServices = nullptr;
  Services::AudioService* audioService = nullptr;
  Services::AdsService* adsService = nullptr;
  Services::PlayerService* playerService = nullptr;
  Services::GameService* gameService = nullptr;
  TelemetryService* telemetryService = nullptr;
  engine::Ref<GameView> view;

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

  void PauseGame(bool isPause);
  void CheckWin();

  static void Reflect(engine::TypeBuilder<Scene5Controller>& t);

 private:
  engine::Routine Pausing(bool isPause);
  engine::Routine Pausing();
  engine::Routine PlaySoundEffect(float time);

  void Press(engine::Vec2 p);
  void Hold(engine::Vec2 p);
  void Release();
  // The held book in slot i trades places with its neighbour in slot j (i ± 1).
  void Trade(int i, int j);
  int SlotOf(const engine::Collider2D* collider) const;
  float Width(int slot) const { return bookcolls[static_cast<std::size_t>(slot)]->Size().x; }
  engine::SpriteRenderer* RendererOf(const engine::Collider2D& collider) const;
  void PlayBook();
  void WarnOnce(const engine::SceneObject& object, const std::string& what);

  std::set<const engine::SceneObject*> warned;
};

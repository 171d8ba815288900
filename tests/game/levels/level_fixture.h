// A level scene in a world with the run's registry (as the boot scene leaves it), a 1280 x 720 screen
// and the level camera's 19.2 units of height (37.5 pixels per world unit), driven by a pointer through
// the real input path. The level's sounds are counted instead of played.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "../toolkit/fixture.h"
#include "engine/core/log.h"
#include "game/levels/scene_abstract.h"
#include "game/shell/game_services.h"
#include "game/shell/input_service.h"

struct LevelFixture : WorldFixture {
  engine::LogCapture log;
  SceneAbstract* level = nullptr;
  std::map<SoundGame, int> sounds;
  static constexpr float kPixelsPerUnit = 720.0f / 19.2f;

  std::string LoadLevel(const std::string& scene) {
    Services::GameServices& registry = Services::CreateGameServices(world);
    world.MarkPersistent(registry.Object());
    registry.AddService(std::make_shared<Services::InputService>());
    std::string error = world.LoadSceneNow(scene);
    if (!error.empty()) return error;
    level = FindLevel();
    return level ? "" : "no level controller in " + scene;
  }

  // The controller's sound output, counted (set after creation, before the first frame).
  template <class Controller>
  void CountSounds() {
    static_cast<Controller*>(level)->soundGame = [this](SoundGame s) { ++sounds[s]; };
  }

  static engine::Vec2 ScreenOf(engine::Vec3 p) { return {640 + p.x * kPixelsPerUnit, 360 - p.y * kPixelsPerUnit}; }
  void PointerDown(engine::Vec3 p) { world.Input().Push({engine::PointerEvent::Kind::Down, ScreenOf(p)}); }
  void PointerMove(engine::Vec3 p) { world.Input().Push({engine::PointerEvent::Kind::Move, ScreenOf(p)}); }
  void PointerUp(engine::Vec3 p) { world.Input().Push({engine::PointerEvent::Kind::Up, ScreenOf(p)}); }

  // Presses at `from`, moves to `to` in `steps` frames and releases there; the release frame is the
  // last one run.
  void Drag(engine::Vec3 from, engine::Vec3 to, int steps = 12) {
    PointerDown(from);
    Frames(1);
    for (int i = 1; i <= steps; ++i) {
      PointerMove(from + (to - from) * (static_cast<float>(i) / steps));
      Frames(1);
    }
    PointerUp(to);
    Frames(1);
  }

 private:
  SceneAbstract* FindLevel();
};

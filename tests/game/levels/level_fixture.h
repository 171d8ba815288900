// A group level in a run with every service the boot scene registers (tests/game/hud/level_run.h), a
// 1280 x 720 screen, and a pointer driven through the real input path. Levels open behind the HUD's
// start delay, which pauses them; PlayableLevel waits until the level takes the pointer. The level's
// sounds can be counted instead of played.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/log.h"
#include "game/levels/scene_abstract.h"
#include "tests/game/hud/level_run.h"

struct LevelFixture : level_test::LevelRunTest {
  engine::LogCapture log;
  SceneAbstract* level = nullptr;
  std::map<SoundGame, int> sounds;

  // Boots the services and loads the scene; the load's error, or empty.
  std::string LoadLevel(const std::string& scene) {
    Boot();
    loader->Attach(*run->world);  // the real scenes by their names, not the frame tests' stand-in level
    std::string error = run->world->LoadSceneNow(scene);
    if (!error.empty()) return error;
    level = FindLevel();
    return level ? "" : "no level controller in " + scene;
  }
  // Runs until the HUD has lifted its start pause (a level without a HUD is playable at once).
  void WaitUntilPlayable() {
    Frames(static_cast<int>(3.5 / game_test::GameRun::kStep));
    ASSERT_FALSE(level->isPauseGame);
  }

  // The controller's sound output, counted (set after creation, before the first frame).
  template <class Controller>
  void CountSounds() {
    static_cast<Controller*>(level)->soundGame = [this](SoundGame s) { ++sounds[s]; };
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) run->Frame();
  }
  void PointerDown(engine::Vec3 p) { run->world->Input().Push({engine::PointerEvent::Kind::Down, WorldToScreen(p)}); }
  void PointerMove(engine::Vec3 p) { run->world->Input().Push({engine::PointerEvent::Kind::Move, WorldToScreen(p)}); }
  void PointerUp(engine::Vec3 p) { run->world->Input().Push({engine::PointerEvent::Kind::Up, WorldToScreen(p)}); }

 private:
  SceneAbstract* FindLevel();
};

// The win panel. The HUD initialises it at the win and activates it a second later; at its activation
// it turns the level time into one to three stars, keeps the best star count in the progress list,
// opens the next level and saves the list, before the player presses anything. Its three buttons leave
// the level: back to the level select, on to the next level (after the last level: the main menu), or
// the same level again; each asks for the end-of-level advertisement and restores the bottom banner.
// After the last level it offers the rating panel when the rating schedule allows.
//
// Stars: a time below `hook1` gives 3, below `hook2` 2, else 1 (both strict). `stars` lists the star
// images so that elements 0 and 1 are hidden for 2 and for 1 star: element 0 is the rightmost star.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/widgets.h"
#include "game/audio/sound_game.h"

class Loading;

namespace Services {
class GameService;
class PlayerService;
}  // namespace Services

class PopupWin : public engine::Component {
 public:
  static constexpr int RateLevel = 7;
  static constexpr float RateDelaySeconds = 1.0f;

  // --- scene data ---
  engine::Ref<engine::SceneObject> rateUsPanel;
  std::vector<engine::Ref<engine::SceneObject>> stars;
  engine::Ref<engine::Button> btnNext;
  engine::Ref<engine::Button> btnBack;
  engine::Ref<engine::Button> btnReStart;
  float hook1 = 30;
  float hook2 = 60;
  int maxLevel = 7;

  // --- given by the HUD ---
  engine::Ref<Loading> loading;
  float currentTime = 0;
  int score = 0;
  Services::PlayerService* playerService = nullptr;
  std::vector<int> dataLevel;
  engine::Callback<> OnShowADS;
  Services::GameService* gameService = nullptr;
  engine::Callback<SoundGame> OnPlaySound;
  engine::Callback<bool, bool> OnSetADS;

  void Initialize(float currentTime, Services::PlayerService* playerService, engine::Callback<SoundGame> OnPlaySound,
                  engine::Callback<> OnShowADS, Services::GameService* gameService,
                  engine::Callback<bool, bool> OnSetADS);
  void SetStars();
  void Back();
  void Next();
  void Restart();

  // The star count of a level time (the rule SetStars applies).
  static int ScoreOf(float time, float hook1, float hook2);

  void OnCreate() override;
  void OnStart() override;

  static void Reflect(engine::TypeBuilder<PopupWin>& t);

 private:
  engine::Routine ShowRateUs();
  void PlayButton();
  void Leave(const std::string& scene);
};

// The boot scene's controller. It builds the service registry and every service once per run, wires
// their notifications, brings the stored audio settings into the audio service, records the first
// launch, asks once for advertising consent, and then, behind the "Loading" text, starts the app-open
// ads and opens the main menu (or the scene the run was started on, see boot_target.h).
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/input/back_key.h"
#include "engine/scene/type_registry.h"
#include "game/audio/music.h"
#include "game/audio/sound.h"
#include "game/shell/entry_model.h"
#include "game/shell/entry_view.h"
#include "game/shell/game_services.h"

namespace Entry {

class EntryController : public engine::Component {
 public:
  static constexpr const char* soundObjectName = "Sound";
  static constexpr const char* FirstTimeKey = "FirstTimeLoad";
  static constexpr const char* ShowGdprKey = "showGDPR";
  static constexpr float OpenAdsDelay = 1.0f;
  static constexpr float MainMenuDelay = 5.0f;  // after the app-open ads start

  engine::Ref<EntryView> view;
  engine::Ref<EntryModel> model;
  std::vector<Audio::Sound> sounds;
  engine::Ref<Audio::Music> music;
  engine::Ref<engine::SceneObject> musicObject;
  engine::Ref<Services::GameServices> gameServices;

  void OnAgreeClicked();
  void OnNoThanksClicked();
  void OnPrivacyPolicyClicked(const std::string& linkId);
  void OnFetchSuccess() {}

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

  static void Reflect(engine::TypeBuilder<EntryController>& t);

 private:
  void CreateServices();
  void Answer(bool consent);
  engine::Routine WaitAndOpen();

  bool leaving = false;  // the wait-and-open sequence runs: the popup's buttons are spent
  engine::BackKey::HandlerId backHandler = 0;
};

}  // namespace Entry

/*
 * Boots the run in two stages. OnCreate finds the service registry or has CreateServices build,
 * fill and wire it; OnStart then either shows the consent popup or goes straight to WaitAndOpen.
 * With the popup up, the sequence waits for a button, whose handler passes through Answer into the
 * same routine. That routine is the one way out of the scene, and leaving marks that it has begun.
 */
#include "game/shell/entry_controller.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/clock.h"
#include "engine/platform/date_text.h"
#include "engine/platform/platform.h"
#include "engine/prefs/preference_store.h"
#include "game/ads/ads_service.h"
#include "game/audio/audio_service.h"
#include "game/player/display_service.h"
#include "game/player/game_service.h"
#include "game/player/player_service.h"
#include "game/shell/back_navigation.h"
#include "game/shell/boot_target.h"
#include "game/shell/constanst.h"
#include "game/shell/input_service.h"
#include "game/telemetry/attribution_service.h"
#include "game/telemetry/telemetry_service.h"
#include "outside/services.h"

namespace Entry {

namespace {

// Empty when the world has no outside services, which makes Answer skip storing the consent.
std::string ConsentKey(engine::World& world) {
  outside::Services* services = outside::Services::Find(world);
  return services ? services->Build().consentKey : std::string();
}

Services::GameServices* RegistryOf(engine::World& world) {
  engine::SceneObject* o = world.FindWithTag(Constanst::ServicesTag);
  return o ? o->GetComponent<Services::GameServices>() : nullptr;
}

}  // namespace

// Registers the quit handler before looking for a registry, so Esc works on a repeated visit to
// the boot scene too.
void EntryController::OnCreate() {
  engine::World& world = GetWorld();
  // Esc on the boot scene ends the game, as it does on the main menu.
  backHandler = world.GetSystem<engine::BackKey>().AddHandler([&world] {
    world.RequestQuit();
    return true;
  });
  // Returning here keeps a second visit from adding the scene log listener and the level back rule
  // again, or making another sound object.
  if (Services::GameServices* existing = RegistryOf(world)) {
    // The services of this run exist already; the consent answer and the way on use them.
    gameServices = existing;
    return;
  }
  CreateServices();
}

// Order matters: the registry comes first, then the services, then the callbacks between them, and
// last the stored settings pushed into the audio service.
void EntryController::CreateServices() {
  engine::World& world = GetWorld();
  Services::GameServices& registry = Services::CreateGameServices(world);
  gameServices = registry;
  // The music object comes from the boot scene, so without the mark it would go away with that
  // scene; the sound object made below needs the same.
  if (musicObject) world.MarkPersistent(*musicObject);
  engine::SceneObject& soundObject = world.CreateObject(soundObjectName);
  world.MarkPersistent(soundObject);

  if (!model) engine::Log::Warning("boot scene: no EntryModel; the attribution and the pages stay unset");
  const EntryModel* m = model.Get();
  // Picks one string of the model through a member pointer and returns a copy, or an empty string
  // without a model. Services built from it do not see later changes to the model.
  auto setting = [m](std::string EntryModel::*field) { return m ? m->*field : std::string(); };

  registry.AddService(std::make_shared<Services::AudioService>(music.Get(), sounds, soundObject));
  registry.AddService(std::make_shared<Services::DisplayService>());
  registry.AddService(std::make_shared<Services::InputService>());
  registry.AddService(std::make_shared<Services::PlayerService>());
  registry.AddService(std::make_shared<Services::GameService>(setting(&EntryModel::tosURL), setting(&EntryModel::privacyURL),
                                                                setting(&EntryModel::rateURL)));
  // OnFetchSuccess does nothing; the fetch may answer after the boot scene is gone, so the service gets
  // a callback that does not reach back into this component.
  registry.AddService(std::make_shared<TelemetryService>([] {}));
  registry.AddService(std::make_shared<Services::AdsService>(registry));
  registry.AddService(std::make_shared<Services::AttributionService>(setting(&EntryModel::attributionDevKey),
                                                                       setting(&EntryModel::attributionAppIdAndroid)));

  // These look-ups use the exact types registered just above, so the pointers are used without
  // null checks. Renaming or removing a registration must be matched here.
  auto* telemetry = registry.GetService<TelemetryService>();
  auto* ads = registry.GetService<Services::AdsService>();
  auto* display = registry.GetService<Services::DisplayService>();
  auto* audio = registry.GetService<Services::AudioService>();
  auto* player = registry.GetService<Services::PlayerService>();

  // The services live as long as the registry, which outlives every scene: plain pointers do.
  telemetry->OnLimitTimeAdsChanged = [ads](int time) { ads->SetLimitTimeShowAds(time); };
  telemetry->OnShowAppOpenAdChange = [ads](bool show) { ads->OnShowAppOpenAdChange(show); };
  (void)display->SafeArea();
  player->OnMusicVolumeChange = [audio](float v) { audio->SetMusicVolume(v); };
  player->OnSoundVolumeChange = [audio](float v) { audio->SetSoundVolume(v); };
  player->OnVibrateChange = [audio](bool on) { audio->SetVibrate(on); };

  // The callbacks above carry later changes only from the moment they are set, so the values the
  // player service already holds are handed over directly.
  audio->SetMusicVolume(player->GetMusicVolume());
  audio->SoundVolume(player->GetSoundVolume());
  audio->SetVibrate(player->GetVibrate());
  audio->MusicOn(true);
  audio->SoundOn(true);

  Shell::InstallLevelBackRule(world);
  // One line per scene opened, so a run's log reads as the player's way through the game.
  world.sceneLoaded.AddListener([](const std::string& name) { engine::Log::Info("scene: " + name); });
  engine::Log::Info("boot: services created");
}

// Runs after OnCreate, so the registry is in place by the time the routine or a button needs it.
void EntryController::OnStart() {
  engine::PreferenceStore& store = engine::PreferenceStore::Main();
  // The date is written only while the key is absent, so later launches keep the first one. A
  // failed flush is logged and the boot goes on.
  if (!store.HasKey(FirstTimeKey)) {
    store.SetString(FirstTimeKey, engine::FormatDateTime(engine::Clock::LocalNow()));
    if (engine::FlushResult r = store.Flush(); !r.ok)
      engine::Log::Warning("boot scene: the first launch date could not be saved yet: " + r.error);
  }
  if (model && view) view->ShowPrivacyAddress(model->privacyURL);
  // A nonzero flag means the popup was shown on an earlier visit: no answer is awaited and the
  // opening sequence starts at once.
  if (store.GetInt(ShowGdprKey, 0) != 0) {
    StartRoutine(WaitAndOpen());
    return;
  }
  store.SetInt(ShowGdprKey, 1);
  if (view) {
    // The popup and the loading text take turns: WaitAndOpen turns the text back on once an answer
    // has come.
    view->PopupActive(true);
    view->LoadingTextActive(false);
  }
  engine::Log::Info("boot: consent popup shown");
}

// The quit handler belongs to this scene alone; left registered, it would still request a quit on
// Esc in the scenes that follow. An id of 0 means none was added.
void EntryController::OnDestroy() {
  if (backHandler) GetWorld().GetSystem<engine::BackKey>().RemoveHandler(backHandler);
}

void EntryController::OnAgreeClicked() { Answer(true); }
void EntryController::OnNoThanksClicked() { Answer(false); }

// Stores the answer as 1 or 0, passes it to the ads service, hides the popup and starts the way
// out. Once leaving is set, further presses return at once, so the answer cannot change and no
// second opening routine starts.
void EntryController::Answer(bool consent) {
  if (leaving) return;
  std::string key = ConsentKey(GetWorld());
  if (!key.empty()) engine::PreferenceStore::Main().SetInt(key, consent ? 1 : 0);
  Services::GameServices* registry = gameServices.Get();
  // A missing registry or ads service skips only the consent call; the boot still continues to the
  // next scene.
  if (auto* ads = registry ? registry->GetService<Services::AdsService>() : nullptr) ads->MediationConsent(consent);
  if (view) view->PopupActive(false);
  engine::Log::Info(consent ? "boot: consent agreed" : "boot: consent refused");
  StartRoutine(WaitAndOpen());
}

void EntryController::OnPrivacyPolicyClicked(const std::string& linkId) {
  engine::Platform::Main().OpenAddress(linkId);
}

// Opens the next scene 6 seconds after it starts: 1 second before the app-open ads, then 5 more.
// Consent reaches the ads service in Answer before this routine is started, so it is known when
// the ads are initialized.
engine::Routine EntryController::WaitAndOpen() {
  leaving = true;
  if (view) view->LoadingTextActive(true);
  co_await engine::Seconds(OpenAdsDelay);
  // The registry is looked up through its handle after the wait rather than before it, so one
  // destroyed in between reads as null.
  Services::GameServices* registry = gameServices.Get();
  if (auto* ads = registry ? registry->GetService<Services::AdsService>() : nullptr) ads->OpenAdsInitialize();
  co_await engine::Seconds(MainMenuDelay);
  // Taking the target also clears it, so a later pass through the boot scene goes to the main
  // menu.
  GetWorld().LoadScene(TakeSceneAfterBoot(GetWorld()));
}

void EntryController::Reflect(engine::TypeBuilder<EntryController>& t) {
  t.Required("view", &EntryController::view)
      .Field("model", &EntryController::model)
      .CustomField("sounds", [](EntryController& c, const engine::FieldValue& v, engine::LoadContext& ctx) {
        return Audio::ReadSoundList(v, c.sounds, ctx);
      })
      .Field("music", &EntryController::music)
      .Field("musicObject", &EntryController::musicObject)
      .Method("OnAgreeClicked", &EntryController::OnAgreeClicked)
      .Method("OnNoThanksClicked", &EntryController::OnNoThanksClicked)
      .Method("OnPrivacyPolicyClicked", &EntryController::OnPrivacyPolicyClicked);
}

}  // namespace Entry

PUTAWAY_REGISTER_COMPONENT_AS(Entry::EntryController, "EntryController")

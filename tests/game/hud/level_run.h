// A level run for the frame's tests: the game run of the advertising tests (its own data directory,
// the outside stand-ins, the registry) with every service the boot scene registers, the scene index,
// a 1280 x 720 screen, and helpers to drive a level scene with a scripted pointer.
#pragma once

#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/scene/assets.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_template.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/ads/ads_service.h"
#include "game/audio/audio_service.h"
#include "game/audio/sound.h"
#include "game/hud/game_view.h"
#include "game/player/display_service.h"
#include "game/player/game_service.h"
#include "game/player/player_service.h"
#include "game/shell/input_service.h"
#include "game/telemetry/attribution_service.h"
#include "game/telemetry/telemetry_service.h"
#include "tests/game/ads/game_run.h"

namespace level_test {

using game_test::GameRun;

// Every effect of the game, at base volume 1.
inline std::vector<Audio::Sound> AllSounds() {
  std::vector<Audio::Sound> list;
  for (const auto& [name, value] : Services::kSoundGameNames) {
    std::string error;
    auto clip = engine::AssetStore::Instance().Load<const engine::AudioClip>("sounds/" + std::string(name) + ".wav", error);
    EXPECT_TRUE(clip) << error;
    list.push_back({name, clip, 1.0f});
  }
  return list;
}

// The services of a finished boot, registered in the boot scene's order. `withInput` false leaves out
// the InputService, as a registry whose boot never finished.
// The registry holds the only owning references, as in the game: these die with the run's world.
struct BootedServices {
  Services::AudioService* audio = nullptr;
  Services::PlayerService* player = nullptr;
  Services::GameService* game = nullptr;
  TelemetryService* telemetry = nullptr;
  Services::AdsService* ads = nullptr;

  void Boot(GameRun& run, bool withInput = true) {
    engine::SceneObject& sound = run.world->CreateObject("Sound");
    run.world->MarkPersistent(sound);
    const outside::BuildSettings& build = run.Outside().Build();
    auto audioOwned = std::make_shared<Services::AudioService>(nullptr, AllSounds(), sound, run.platform);
    audio = audioOwned.get();
    run.registry->AddService(audioOwned);
    run.registry->AddService(std::make_shared<Services::DisplayService>(run.platform));
    if (withInput) run.registry->AddService(std::make_shared<Services::InputService>());
    auto playerOwned = std::make_shared<Services::PlayerService>(run.store);
    player = playerOwned.get();
    run.registry->AddService(playerOwned);
    auto gameOwned = std::make_shared<Services::GameService>(build.termsUrl, build.privacyUrl, build.storeUrl,
                                                             run.store, run.platform);
    game = gameOwned.get();
    run.registry->AddService(gameOwned);
    auto telemetryOwned = std::make_shared<TelemetryService>(engine::Callback<>{});
    telemetry = telemetryOwned.get();
    run.registry->AddService(telemetryOwned);
    auto adsOwned = std::make_shared<Services::AdsService>(*run.registry);
    ads = adsOwned.get();
    run.registry->AddService(adsOwned);
    run.registry->AddService(std::make_shared<Services::AttributionService>(build.attributionDevKey, build.attributionAppId));
    // The boot scene's wiring of the stored settings into the audio service.
    Services::AudioService* a = audio;
    player->OnSoundVolumeChange = [a](float v) { a->SetSoundVolume(v); };
    player->OnMusicVolumeChange = [a](float v) { a->SetMusicVolume(v); };
    player->OnVibrateChange = [a](bool on) { a->SetVibrate(on); };
    a->SoundOn(true);
    a->MusicOn(true);
    a->SetSoundVolume(player->GetSoundVolume());
    a->SetMusicVolume(player->GetMusicVolume());
    a->SetVibrate(player->GetVibrate());
  }
};

class LevelRunTest : public game_test::GameRunTest {
 protected:
  static void SetUpTestSuite() { engine::AudioDevice::Open("dummy"); }
  static void TearDownTestSuite() {
    Mix_HaltChannel(-1);
    engine::AudioDevice::Close();
  }

  // A run with the services booted, the scene index attached and the screen set; no scene loaded.
  GameRun& Boot(const game_test::RunOptions& options = {}, int width = 1280, int height = 720, bool withInput = true) {
    engine::AssetStore::Instance().SetRoot(PUTAWAY_DEFAULT_ASSETS);
    engine::RegisterTemplateAssets();
    services = BootedServices();  // a second boot in one test: the last run's services go with it
    GameRun& r = Start(options);
    loader = std::make_unique<engine::SceneLoader>(PUTAWAY_DEFAULT_ASSETS);
    EXPECT_EQ(loader->LoadIndex(), "");
    AttachLevelNames(*r.world);
    SetScreen(width, height);
    services.Boot(r, withInput);
    r.Frame();  // the registry's first frame marks it persistent
    return r;
  }
  // Every level number opens the fixture level under that name (so the HUD sees level 3 or 7), or with
  // `realLevels` the level scene itself; the shell's scenes, which the HUD leaves for, open as empty
  // scenes.
  void AttachLevelNames(engine::World& world, bool realLevels = false) {
    const engine::SceneLoader* l = loader.get();
    world.SetSceneLoader([l, realLevels](engine::World& w, const std::string& name,
                                         engine::StagedScene& out) -> std::string {
      if (!realLevels && !name.empty() && name.find_first_not_of("0123456789") == std::string::npos)
        return l->BuildFile(w, l->FileOf("99"), out);
      if (name == "SelectLevel" || name == "Scenes/MainScene/Scenes/MainScene" || name == "Scenes/Entry") return {};
      return l->Build(w, name, out);
    });
  }
  void SetScreen(int width, int height) {
    run->platform.SetScreenSize(width, height);
    run->world->GetSystem<engine::RenderSystem>().SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
  }
  // Loads a scene by name now; the test fails on a load error.
  void Open(const std::string& scene) { ASSERT_EQ(run->world->LoadSceneNow(scene), "") << scene; }
  void TearDown() override {
    services = BootedServices();
    GameRunTest::TearDown();
    loader.reset();
  }

  engine::SceneObject& Get(const std::string& path) {
    engine::SceneObject* found = nullptr;
    run->world->ForEachObject([&](engine::SceneObject& o) {
      if (!found && o.Path() == path) found = &o;
    });
    EXPECT_NE(found, nullptr) << path;
    return *found;
  }
  template <class T>
  T& Component(const std::string& path) {
    T* c = Get(path).GetComponent<T>();
    EXPECT_NE(c, nullptr) << path;
    return *c;
  }
  GameView& View() { return Component<GameView>("HUD"); }

  // Screen pixels of a world point under the main camera.
  engine::Vec2 WorldToScreen(engine::Vec3 p) {
    auto& render = run->world->GetSystem<engine::RenderSystem>();
    return render.MainCamera()->WorldToScreenPoint(p, render.ScreenSize());
  }
  // The centre of an interface object on screen (pixels from the top left), after a layout.
  engine::Vec2 ScreenCentre(const std::string& path) {
    auto& render = run->world->GetSystem<engine::RenderSystem>();
    run->world->GetSystem<engine::UiSystem>().Layout(render.ScreenSize());
    auto rect = engine::ScreenRectOf(Get(path));
    EXPECT_TRUE(rect.has_value()) << path;
    return rect ? engine::Vec2{rect->x + rect->w * 0.5f, rect->y + rect->h * 0.5f} : engine::Vec2{};
  }
  void Press(engine::Vec2 at) {
    run->world->Input().Push({engine::PointerEvent::Kind::Down, at});
    run->Frame();
  }
  void Release(engine::Vec2 at) {
    run->world->Input().Push({engine::PointerEvent::Kind::Up, at});
    run->Frame();
  }
  void Tap(engine::Vec2 at) {
    Press(at);
    Release(at);
  }
  void TapUi(const std::string& path) { Tap(ScreenCentre(path)); }
  // Drags from one world point to another over `frames` frames, then releases.
  void Drag(engine::Vec3 from, engine::Vec3 to, int frames = 20) {
    Press(WorldToScreen(from));
    for (int i = 1; i <= frames; ++i) {
      float t = static_cast<float>(i) / static_cast<float>(frames);
      engine::Vec3 p{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, 0};
      run->world->Input().Push({engine::PointerEvent::Kind::Move, WorldToScreen(p)});
      run->Frame();
    }
    Release(WorldToScreen(to));
  }

  std::unique_ptr<engine::SceneLoader> loader;
  BootedServices services;
};

}  // namespace level_test

// The game's first minute through its real scenes: the boot scene with its consent popup and loading
// text, the main menu and the level select, with the stand-in ads and a data directory per test.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/input/back_key.h"
#include "engine/prefs/preference_store.h"
#include "game/ads/ads_service.h"
#include "game/audio/audio_service.h"
#include "game/hud/game_view.h"
#include "game/player/player_service.h"
#include "game/shell/card.h"
#include "game/shell/data.h"
#include "game/shell/entry_controller.h"
#include "game/shell/entry_view.h"
#include "game/shell/input_service.h"
#include "game/shell/main_scene_controller.h"
#include "game/shell/select_level_controller.h"
#include "tests/game/shell/shell_run.h"
#include "tests/support/temp_dir.h"

namespace {

using shell_test::ShellRun;
using Kind = outside::FullScreenKind;

// Written out here and not read from the settings, so the two have to change together.
constexpr const char* kConsentKey = "ads_consent";  // assets/config/build.json

// A later launch: the consent was asked before.
void Answered(const std::filesystem::path& dir) {
  // This run is never booted. It only leaves the flag in the directory, where the next ShellRun
  // finds it.
  ShellRun run(dir);
  run.store.SetInt("showGDPR", 1);
}

// Whether the effect `name` plays on the "Sound" object.
bool Playing(ShellRun& run, const std::string& name) {
  engine::SceneObject* sound = run.world->Find("Sound");
  if (!sound) return false;
  // Compares the end of the path, so the clip's folder does not matter. The slash keeps "button"
  // from matching a longer file name that ends the same way. A source without a clip counts as
  // silent.
  for (auto* s : sound->GetComponents<engine::AudioSource>())
    if (s->Clip() && s->Clip()->Path().ends_with("/" + name + ".wav") && s->IsPlaying()) return true;
  return false;
}

TEST(BootScene, FirstLaunchAsksForConsentAndAgreeLeadsToTheMenuSixSecondsLater) {
  test_support::TempDir dir;
  {
    ShellRun run(dir.Path());
    run.Boot();
    run.Frame();
    auto* view = run.Find<Entry::EntryView>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsPopupActive());
    EXPECT_FALSE(view->IsLoadingTextActive());
    // Set as soon as the popup is up, before the player has answered.
    EXPECT_EQ(run.store.GetInt("showGDPR"), 1);
    // Written and already on disk: a second store on the same directory reads it.
    engine::PreferenceStore onDisk(dir.Path());
    EXPECT_TRUE(onDisk.HasKey("FirstTimeLoad"));
    // The key must be absent, not 0, because 0 is what a refusal stores.
    EXPECT_FALSE(run.store.HasKey(kConsentKey));

    run.Run(2.0);  // the player reads; nothing moves on
    EXPECT_EQ(run.Scene(), Constanst::EntryScene);
    run.Find<Entry::EntryController>()->OnAgreeClicked();
    // The default of -1 keeps a key that was never written apart from a stored 0.
    EXPECT_EQ(run.store.GetInt(kConsentKey, -1), 1);
    EXPECT_FALSE(view->IsPopupActive());
    EXPECT_TRUE(view->IsLoadingTextActive());
    // The six seconds count from the answer, not from the boot: 5.9 after the press the boot scene
    // is still there, and at 6.1 the menu is.
    run.Run(5.9);
    EXPECT_EQ(run.Scene(), Constanst::EntryScene);
    run.Run(0.2);
    EXPECT_EQ(run.Scene(), Constanst::MainScene);
  }
}

TEST(BootScene, ThePrivacyLinkOpensItsAddressThroughThePlatform) {
  test_support::TempDir dir;
  ShellRun run(dir.Path());
  std::vector<std::string> opened;
  // Only addresses that the platform lets through reach this callback, so the list holds what was
  // opened, not what was asked for.
  run.platform.SetAddressOpener([&](const std::string& address) {
    opened.push_back(address);
    return true;
  });
  run.Boot();
  run.Frame();
  // The popup's link carries the build settings' address.
  EXPECT_NE(run.Find<Entry::EntryView>()->consentText->text.find("<link=\"https://putaway.example.com/privacy\">"),
            std::string::npos);
  run.Find<Entry::EntryController>()->OnPrivacyPolicyClicked("https://putaway.example.com/privacy");
  run.Find<Entry::EntryController>()->OnPrivacyPolicyClicked("file:///etc/passwd");  // refused by the platform
  EXPECT_EQ(opened, std::vector<std::string>{"https://putaway.example.com/privacy"});
}

TEST(BootScene, NoThanksStoresZero) {
  test_support::TempDir dir;
  ShellRun run(dir.Path());
  run.Boot();
  run.Frame();
  run.Find<Entry::EntryController>()->OnNoThanksClicked();
  EXPECT_EQ(run.store.GetInt(kConsentKey, -1), 0);
  // A refusal leads on after the same six seconds as an agreement. RunUntilScene returns the time
  // it took.
  EXPECT_LT(run.RunUntilScene(Constanst::MainScene), 6.1);
}

TEST(BootScene, QuittingWhileThePopupIsUpLeavesConsentAbsentAndTheNextLaunchGoesStraightOn) {
  test_support::TempDir dir;
  std::string firstTime;
  {
    ShellRun run(dir.Path());
    run.Boot();
    run.Run(1.0);
    // Kept to compare with the second launch, which must leave the stored date alone.
    firstTime = run.store.GetString("FirstTimeLoad");
  }  // the player quits with the popup up
  ShellRun run(dir.Path());
  run.Boot();
  run.Frame();
  auto* view = run.Find<Entry::EntryView>();
  // The first launch marked the popup as shown when it opened, so quitting without an answer does
  // not bring it back. Consent then stays unset, neither 0 nor 1.
  EXPECT_FALSE(view->IsPopupActive());
  EXPECT_TRUE(view->IsLoadingTextActive());
  EXPECT_FALSE(run.store.HasKey(kConsentKey));
  EXPECT_EQ(run.store.GetString("FirstTimeLoad"), firstTime);
  // With no popup to wait for, the six seconds start at the boot.
  double t = run.RunUntilScene(Constanst::MainScene);
  EXPECT_NEAR(t, 6.0, 0.05);
}

TEST(BootScene, ALaterLaunchNeverRewritesTheFirstLaunchDate) {
  test_support::TempDir dir;
  {
    ShellRun run(dir.Path());
    // Compared later as plain text, so a rewrite would show even if it named the same moment in
    // another form.
    run.store.SetString("FirstTimeLoad", "1/2/2025 9:00:00 AM");
    run.store.SetInt("showGDPR", 1);
  }
  ShellRun run(dir.Path());
  run.Boot();
  run.Run(1.0);
  EXPECT_EQ(run.store.GetString("FirstTimeLoad"), "1/2/2025 9:00:00 AM");
}

TEST(BootScene, LoadingTextStepsOnceASecond) {
  test_support::TempDir dir;
  Answered(dir.Path());
  ShellRun run(dir.Path());
  run.Boot();
  auto* view = run.Find<Entry::EntryView>();
  // The label belongs to the boot scene, so the reference is good only while that scene lasts. The
  // test runs 4.5 seconds in all and stays below the six at which the menu replaces it.
  const engine::Label& label = *view->loadingText;
  run.Run(0.5);
  EXPECT_EQ(label.text, "Loading");
  // At 3.5 seconds the text has taken three steps and carries three dots. The fourth step, seen at
  // 4.5, takes it back to none.
  run.Run(3.0);
  EXPECT_EQ(label.text, "Loading ...");
  run.Run(1.0);
  EXPECT_EQ(label.text, "Loading");
}

TEST(BootScene, CreatesEveryServiceOnceAndTheStoredVolumesDecideTheMusic) {
  struct Case {
    float volume;
    bool musicPlays;
  };
  // The on/off switches read as on in both cases, so the stored volume alone decides whether the
  // music is heard.
  for (Case c : {Case{0.0f, false}, Case{0.8f, true}}) {
    SCOPED_TRACE(c.volume);
    test_support::TempDir dir;
    {
      // The volumes are stored in a run of their own, so that they are already there when the boot
      // below creates the services.
      ShellRun run(dir.Path());
      run.store.SetInt("showGDPR", 1);
      run.store.SetFloat(Services::PlayerService::MusicVolumeKey, c.volume);
      run.store.SetFloat(Services::PlayerService::SoundVolumeKey, c.volume);
    }
    ShellRun run(dir.Path());
    run.Boot();
    Services::GameServices* registry = run.Registry();
    ASSERT_NE(registry, nullptr);
    auto* audio = registry->GetService<Services::AudioService>();
    ASSERT_NE(audio, nullptr);
    EXPECT_NE(registry->GetService<Services::AdsService>(), nullptr);
    EXPECT_NE(registry->GetService<Services::InputService>(), nullptr);
    EXPECT_FLOAT_EQ(audio->MusicVolume(), c.volume);
    EXPECT_TRUE(audio->MusicOn());
    EXPECT_TRUE(audio->SoundOn());
    run.RunUntilScene(Constanst::MainScene);
    run.Run(0.5);
    EXPECT_EQ(audio->IsMusicPlaying(), c.musicPlays);
    // The registry outlives the boot scene and is the only one.
    EXPECT_EQ(run.Registry(), registry);
    EXPECT_EQ(run.world->FindAllWithTag(Constanst::ServicesTag).size(), 1u);
  }
}

// From the menu to the level select and back, with the wall clock moved past the interstitial gap.
struct MenuTest : testing::Test {
  test_support::TempDir dir;
  std::unique_ptr<ShellRun> run;
  void SetUp() override {
    Answered(dir.Path());
    run = std::make_unique<ShellRun>(dir.Path());
    // Pinned before the boot, so that wall time then moves only when a test advances it, whatever
    // the number of frames run.
    engine::Clock::Fix(engine::Clock::UtcNow());
    run->Boot();
    run->RunUntilScene(Constanst::MainScene);
    run->Run(1.0);  // interstitials and rewarded videos load
  }
  void TearDown() override {
    // The run ends while the clock is still fixed. The clock is static and would carry over into
    // later tests if it were not released.
    run.reset();
    engine::Clock::Release();
  }
};

TEST_F(MenuTest, TheFirstVisitShowsNoInterstitialAndTheReturnShowsOne) {
  EXPECT_FALSE(run->Covering());
  EXPECT_TRUE(run->outsideServices->Screen().HasBanner());  // the bottom banner
  EXPECT_EQ(run->world->FindWithTag(Constanst::Data), nullptr);
  run->Find<MainSceneController>()->PlayGame();
  // The counter is there right after PlayGame, while the menu is still the current scene and the
  // load is yet to come.
  auto* data = run->world->FindWithTag(Constanst::Data);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetComponent<Data>()->NumberPlay(), 0);
  EXPECT_NEAR(run->RunUntilScene(Constanst::SelectLevel), 1.2, 0.05);
  // With the gap between interstitials over, the screen below stays clear because of the counter
  // and not because of the time.
  engine::Clock::Advance(std::chrono::minutes(2));
  run->Run(1.0);
  EXPECT_FALSE(run->Covering());  // a play counter of 0 asks for nothing here
  // Sounds play in real time, so the play button's may still be running: quiet it first.
  run->Registry()->GetService<Services::AudioService>()->StopAllSound();
  ASSERT_FALSE(Playing(*run, "button"));
  run->Find<SelectLevelController>()->MainGame();
  EXPECT_TRUE(Playing(*run, "button"));
  // The menu follows 1.2 seconds after the press: not yet at 1.1, there at 1.25.
  run->Run(1.1);
  EXPECT_EQ(run->Scene(), Constanst::SelectLevel);
  run->Run(0.15);
  EXPECT_EQ(run->Scene(), Constanst::MainScene);
  // Unlike on the first visit, a play counter now exists and two minutes have gone by, and the
  // menu opens with an interstitial.
  run->Frame();
  EXPECT_EQ(run->Covering(), Kind::Interstitial);
}

TEST_F(MenuTest, IdleRuleAsksAfterThreeMinutesOnlyWithARewardedVideo) {
  // Takes the gap between interstitials out of play, so only the idle rule decides.
  engine::Clock::Advance(std::chrono::minutes(2));
  for (bool rewarded : {false, true}) {
    SCOPED_TRACE(rewarded);
    auto* menu = run->Find<MainSceneController>();
    menu->CheckAds(rewarded);
    // Both passes use the same menu. Without the reset, the 180.5 seconds of the first would carry
    // over and the second would be past the limit from the start.
    menu->countTimeADS = 0;
    run->Run(179.0);
    EXPECT_FALSE(run->Covering());
    // 179 and 1.5 make 180.5 seconds, just over the three minutes. Without a rewarded video
    // nothing opens even then.
    run->Run(1.5);
    EXPECT_EQ(run->Covering().has_value(), rewarded);
    if (rewarded) {
      // Opening the ad does not set the count back to zero.
      EXPECT_GT(menu->countTimeADS, 180.0f);
    }
  }
}

TEST_F(MenuTest, EscQuitsFromTheMenuAndStepsBackFromTheLevelSelect) {
  run->Find<MainSceneController>()->PlayGame();
  run->RunUntilScene(Constanst::SelectLevel);
  run->world->GetSystem<engine::BackKey>().Press();
  run->Frame();
  // The wait must run on from the first press: the second may neither start the 1.2 seconds again
  // nor count as a wish to quit.
  run->world->GetSystem<engine::BackKey>().Press();  // a second press while leaving changes nothing
  EXPECT_NEAR(run->RunUntilScene(Constanst::MainScene), 1.2, 0.05);
  EXPECT_FALSE(run->world->IsQuitRequested());
  // The same key asks to quit now that the menu is the current scene.
  run->world->GetSystem<engine::BackKey>().Press();
  run->Frame();
  EXPECT_TRUE(run->world->IsQuitRequested());
}

TEST_F(MenuTest, EscInALevelClosesAnOpenPanelFirstThenGoesBackToTheLevelSelect) {
  run->world->LoadScene("99");  // the fixture level
  run->Run(4.0);
  ASSERT_EQ(run->Scene(), "99");
  auto* hud = run->Find<GameView>();
  ASSERT_NE(hud, nullptr);
  hud->OpenSetting();
  run->Run(0.5);
  run->world->GetSystem<engine::BackKey>().Press();  // closes the settings panel, stays in the level
  // Leaving would take 1.2 seconds, so still being in the level after 2.0 shows that the panel
  // used up the press.
  run->Run(2.0);
  EXPECT_EQ(run->Scene(), "99");
  // False means there was no panel left to close, so the next press is free to leave the level.
  EXPECT_FALSE(hud->CloseOpenPanel());
  run->world->GetSystem<engine::BackKey>().Press();
  EXPECT_NEAR(run->RunUntilScene(Constanst::SelectLevel), 1.2, 0.05);
}

// The level select opened with a given progress list and play counter.
struct SelectTest : testing::Test {
  test_support::TempDir dir;
  std::unique_ptr<ShellRun> run;
  // Prepares the stored progress in a run of its own, then boots and goes through the menu to the
  // level select. An empty list stores nothing, which stands for a new player.
  void Open(std::vector<int> progress, int numberPlay) {
    {
      ShellRun setup(dir.Path());
      setup.store.SetInt("showGDPR", 1);
      if (!progress.empty()) {
        // Fills the levels the caller left out with -1, which marks them as locked. {3, 2, 0, 0}
        // gives four open levels, the last two without stars, and locks the fifth onwards.
        progress.resize(Services::PlayerService::LevelListLength, -1);
        Services::PlayerService(setup.store).SaveDataLevel(progress);
      }
    }
    run = std::make_unique<ShellRun>(dir.Path());
    engine::Clock::Fix(engine::Clock::UtcNow());
    run->Boot();
    run->RunUntilScene(Constanst::MainScene);
    run->Run(1.0);
    engine::Clock::Advance(std::chrono::minutes(2));
    // The counter has to be set before the level select opens, since the opening is what weighs
    // it.
    CreatePlayCounter(*run->world)->NumberPlay(numberPlay);
    run->world->LoadScene(Constanst::SelectLevel);
    run->Frame();
    run->Frame();
  }
  void TearDown() override {
    run.reset();
    engine::Clock::Release();
  }
  // Cards are found by their level number as object name. The result is null if the object or its
  // Card is missing, so tests assert on it first.
  Card* CardNamed(const std::string& name) {
    engine::SceneObject* o = run->world->Find(name);
    return o ? o->GetComponent<Card>() : nullptr;
  }
};

TEST_F(SelectTest, FreshProgressOpensCardOneWithoutStarsAndLocksTheRest) {
  Open({}, 0);
  auto* select = run->Find<SelectLevelController>();
  ASSERT_EQ(select->cardGroup.size(), 7u);
  Card* one = CardNamed("1");
  ASSERT_NE(one, nullptr);
  EXPECT_FALSE(one->block->ActiveSelf());
  EXPECT_TRUE(one->groupStars->ActiveSelf());
  EXPECT_TRUE(one->btn->IsInteractable());
  for (auto& star : one->stars) EXPECT_FALSE(star->IsOn());
  for (int level = 2; level <= 7; ++level) {
    Card* card = CardNamed(std::to_string(level));
    ASSERT_NE(card, nullptr) << level;
    EXPECT_TRUE(card->block->ActiveSelf()) << level;
    EXPECT_FALSE(card->groupStars->ActiveSelf()) << level;
    EXPECT_FALSE(card->btn->IsInteractable()) << level;
    card->btn->OnPointerClick({});  // a press on a locked card does nothing
  }
  // An open card changes the scene after about 1.2 seconds, so 1.5 is long enough to show that
  // none of the presses counted.
  run->Run(1.5);
  EXPECT_EQ(run->Scene(), Constanst::SelectLevel);
}

TEST_F(SelectTest, AnEntryOfTwoSwitchesOnTwoStarsAndAnOpenCardLoadsItsScene) {
  Open({3, 2, 0, 0}, 0);
  for (const char* name : {"1", "2", "4", "5"}) ASSERT_NE(CardNamed(name), nullptr) << name;
  Card* two = CardNamed("2");
  // An entry of n switches on the first n stars: 2 lights the stars at index 0 and 1, and the 3 of
  // level one lights index 2 as well.
  EXPECT_TRUE(two->stars[0]->IsOn());
  EXPECT_TRUE(two->stars[1]->IsOn());
  EXPECT_FALSE(two->stars[2]->IsOn());
  EXPECT_TRUE(CardNamed("1")->stars[2]->IsOn());
  EXPECT_TRUE(CardNamed("5")->block->ActiveSelf());
  CardNamed("4")->btn->Press();
  // The press is followed by the same wait of about 1.2 seconds: the level select is still there
  // at 1.15, and the level has replaced it at 1.25.
  run->Run(1.15);
  EXPECT_EQ(run->Scene(), Constanst::SelectLevel);
  EXPECT_TRUE(run->loadFailure.empty());
  run->Run(0.1);
  EXPECT_EQ(run->Scene(), "4");
  EXPECT_TRUE(run->loadFailure.empty()) << run->loadFailure;
}

TEST_F(SelectTest, InterstitialOnOpeningOnlyAfterMoreThanTwoPlays) {
  // Two is the highest count that still shows nothing. The same scene opened again with three
  // brings the interstitial.
  Open({}, 2);
  EXPECT_FALSE(run->Covering());
  run->world->FindWithTag(Constanst::Data)->GetComponent<Data>()->NumberPlay(3);
  run->world->LoadScene(Constanst::SelectLevel);
  run->Frame();
  EXPECT_EQ(run->Covering(), Kind::Interstitial);
}

}  // namespace

// The settings panel: its toggles show and store the sound and vibration settings; its buttons
// leave or restart the level, and only leaving reports the level as not won.
#include <gtest/gtest.h>

#include "game/hud/setting.h"
#include "tests/game/hud/level_run.h"

namespace {

// Opens a level, brings up the settings panel through its HUD button and works the toggles and
// buttons by tapping them. Results are read from the stored player settings, the audio service,
// the platform's vibration count and the recorded analytics events. The sound toggle runs opposite
// to the volume: on means muted. Tests that depend on stored settings write them after Boot and
// before OpenPanel, so the level starts with them.
class SettingTest : public level_test::LevelRunTest {
 protected:
  void OpenPanel(const std::string& level = "2") {
    Open(level);
    run->Run(3.0);
    TapUi("HUD/ButtonLeft/Setting");
    // Leaves the panel time to open before it is checked and tapped.
    run->Run(0.4);
    ASSERT_TRUE(Get("HUD/SettingPopup/Panel").ActiveSelf());
  }
  engine::Toggle& SoundToggle() { return Component<engine::Toggle>("HUD/SettingPopup/Panel/Board/SoundRow/Toggle"); }
  engine::Toggle& VibrationToggle() { return Component<engine::Toggle>("HUD/SettingPopup/Panel/Board/VibrationRow/Toggle"); }
  std::vector<game_test::Json> Events(const std::string& name) { return game_test::ReadRecords(Analytics(), "name", name); }
};

struct Stored {
  const char* name;
  float volume;
  bool soundToggleOn;
  friend void PrintTo(const Stored& s, std::ostream* os) { *os << s.name; }
};
class SoundToggleStartTest : public SettingTest, public testing::WithParamInterface<Stored> {};

// Any volume short of full counts as on: 0.5 gives an on toggle just as 0 does, and only 1 gives
// off.
TEST_P(SoundToggleStartTest, IsOnExactlyWhenTheStoredVolumeIsBelowOne) {
  Boot();
  services.player->SetSoundVolume(GetParam().volume);
  OpenPanel();
  EXPECT_EQ(SoundToggle().IsOn(), GetParam().soundToggleOn);
}
INSTANTIATE_TEST_SUITE_P(Volumes, SoundToggleStartTest,
                         testing::Values(Stored{"FullVolume", 1.0f, false}, Stored{"Silent", 0.0f, true},
                                         Stored{"HalfVolume", 0.5f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingTest, TurningTheSoundToggleOnMutesSoundAndMusicTogether) {
  Boot();
  services.player->SetSoundVolume(1);
  services.player->SetMusicVolume(1);
  OpenPanel();
  TapUi("HUD/SettingPopup/Panel/Board/SoundRow/Toggle");
  EXPECT_TRUE(SoundToggle().IsOn());
  EXPECT_EQ(services.player->GetSoundVolume(), 0.0f);
  EXPECT_EQ(services.player->GetMusicVolume(), 0.0f);
  EXPECT_EQ(services.audio->SoundVolume(), 0.0f);
  // The second tap brings both volumes back to 1, so the one toggle drives sound and music in both
  // directions.
  TapUi("HUD/SettingPopup/Panel/Board/SoundRow/Toggle");
  EXPECT_EQ(services.player->GetSoundVolume(), 1.0f);
  EXPECT_EQ(services.player->GetMusicVolume(), 1.0f);
}

TEST_F(SettingTest, VibrationOnIsStoredWithOnePulseAndOffWithNone) {
  Boot();
  services.player->SetVibrate(false);
  OpenPanel();
  // Pulses are compared with this count, so any that came before the first tap do not matter.
  const int before = run->platform.VibrationCount();
  EXPECT_FALSE(VibrationToggle().IsOn());
  TapUi("HUD/SettingPopup/Panel/Board/VibrationRow/Toggle");
  EXPECT_TRUE(services.player->GetVibrate());
  EXPECT_EQ(run->platform.VibrationCount(), before + 1);
  TapUi("HUD/SettingPopup/Panel/Board/VibrationRow/Toggle");
  EXPECT_FALSE(services.player->GetVibrate());
  EXPECT_EQ(run->platform.VibrationCount(), before + 1);
}

// Both toggles come up on from the stored values. Showing them that way must not act like a press,
// which would send a pulse or write a volume.
TEST_F(SettingTest, OpeningTheLevelNeitherVibratesNorChangesTheSettings) {
  Boot();
  services.player->SetVibrate(true);
  services.player->SetSoundVolume(0);
  const int before = run->platform.VibrationCount();
  OpenPanel();
  EXPECT_TRUE(VibrationToggle().IsOn());
  EXPECT_TRUE(SoundToggle().IsOn());
  EXPECT_EQ(run->platform.VibrationCount(), before);
  EXPECT_EQ(services.player->GetSoundVolume(), 0.0f);
}

TEST_F(SettingTest, BackReportsTheLevelAsNotWonAndLeavesForTheLevelSelect) {
  Boot();
  OpenPanel();
  TapUi("HUD/SettingPopup/Panel/Board/Back");
  const auto ends = Events("level_end");
  ASSERT_EQ(ends.size(), 1u);
  // The parameter is looked up by position, so the order in which "level_end" lists its parameters
  // is part of what is checked.
  EXPECT_EQ(ends[0]["parameters"][4]["name"], "success");
  EXPECT_EQ(ends[0]["parameters"][4]["value"], 0);
  EXPECT_EQ(Events("booster").size(), 1u);
  // Long enough for the delayed scene change to finish.
  run->Run(1.3);
  EXPECT_EQ(run->world->ActiveSceneName(), "SelectLevel");
}

TEST_F(SettingTest, RestartReportsNothingAndOpensTheLevelAgain) {
  Boot();
  OpenPanel("4");
  TapUi("HUD/SettingPopup/Panel/Board/Restart");
  run->Run(1.3);
  EXPECT_EQ(run->world->ActiveSceneName(), "4");
  EXPECT_TRUE(Events("level_end").empty());
  // The scene name is "4" before and after the restart, so the second "level_start" is what shows
  // that the level was opened again.
  EXPECT_EQ(Events("level_start").size(), 2u);
}

TEST_F(SettingTest, APressOutsideTheBoardClosesThePanelAndReachesNothingBelow) {
  Boot();
  OpenPanel("99");
  engine::SceneObject& paper = Get("Room/0");
  paper.transform.SetPosition({-13, 7, 0});  // outside the board, under the panel's background only
  run->Frame();
  // Read after the frame, so the tap and the later comparison use the place where the paper really
  // is.
  const engine::Vec3 at = paper.transform.Position();
  Tap(WorldToScreen(at));
  run->Run(0.4);
  EXPECT_FALSE(Get("HUD/SettingPopup/Panel").ActiveSelf());
  EXPECT_FALSE(View().isOpenSetting);
  // An unchanged position and parent show that the tap did not pass through the panel to the
  // paper.
  EXPECT_EQ(paper.transform.Position().x, at.x);
  EXPECT_EQ(paper.transform.Parent(), &Get("Room").transform);
}

}  // namespace

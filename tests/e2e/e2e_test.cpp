// Whole plays through the real command line: each script runs headless, then the prefs and scene
// dumps (and the analytics file) say where the player ended up.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/e2e/play_run.h"

namespace pb {
namespace {

// The script runs to its end before anything is checked, so the test sees just the final
// preferences, scene and events. The defaults passed to value() are picked to fail the check, so a
// missing key is not taken for a good result.
TEST(FacadeE2E, HubToLevelOnePaintedByTheSolverThenNext) {
  test::TempDir dir;
  const PlayRun run = run_script("facade_level1_play.txt", dir);
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_EQ(run.prefs.value("Level", -1), 1) << "Next counts the finished level";
  const std::string scene = run.scene.value("scene", "");
  EXPECT_TRUE(scene.starts_with("Level ")) << scene;
  // The next scene is compared by what it is not, so the test does not depend on which other level
  // is chosen.
  EXPECT_NE(scene, "Level 1") << "the next level is never the one just played";
  EXPECT_EQ(run.events, std::vector<std::string>{"Welkmoor"});
  // The new level is fresh: its start menu up, its level-complete panel hidden, "LEVEL 1" shown.
  bool level_text = false;
  for (const auto& o : run.scene["objects"]) {
    const std::string name = o.value("name", "");
    if (name == "GameOver") {
      // A default of true makes an object without an "active" entry fail here, and the start menu
      // below uses false for the same reason.
      EXPECT_FALSE(o.value("active", true));
    } else if (name == "Menu") {
      EXPECT_TRUE(o.value("active", false));
    } else if (name == "LevelText") {
      // The text shows the count of finished levels, which is 1, and not the scene's own number,
      // since the scene is no longer "Level 1".
      level_text = o.dump().find("LEVEL 1") != std::string::npos;
    }
  }
  EXPECT_TRUE(level_text);
}

// The same play on a slow phone and on an uneven one: the roller must stop on the same cells.
TEST(FacadeE2E, LevelOneIsFinishedAtAnyFrameRate) {
  // At 20 frames per second a frame lasts 50 ms and at 12 about 83 ms, so the roller covers more
  // ground per frame and could run past a cell it should stop on. Each run has its own directory,
  // otherwise Level would already be counted from the run before.
  for (const char* options : {"--fps 20", "--fps 12", "--fps 100 --frame-jitter 0..70"}) {
    SCOPED_TRACE(options);
    test::TempDir dir;
    const PlayRun run = run_script("facade_level1_play.txt", dir, "", options);
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(run.prefs.value("Level", -1), 1) << "the level was painted whole and Next counted it";
  }
}

TEST(FacadeE2E, ADeadEndShowsTheHintAndRestartLeadsToTheFinish) {
  test::TempDir dir;
  const PlayRun run = run_script("facade_dead_end_restart.txt", dir, "Level 14");
  ASSERT_EQ(run.status, 0) << run.log;
  std::size_t hints = 0;
  // The search goes on one character after the last hit until npos ends it, so the number of hints
  // is known and not merely that there was one.
  for (std::size_t at = run.log.find("No way left"); at != std::string::npos; at = run.log.find("No way left", at + 1))
    ++hints;
  EXPECT_EQ(hints, 1u) << "the hint once, on entering the dead end, and never on the way to the finish";
  EXPECT_EQ(run.scene.value("scene", ""), "Level 14");
  // Stays false when the dump has no GameOver object, so a missing panel fails the test as well as
  // a hidden one.
  bool complete = false;
  for (const auto& o : run.scene["objects"]) {
    if (o.value("name", "") == "GameOver") complete = o.value("active", false);
    if (o.value("name", "") == "NoWayLeft") {
      EXPECT_FALSE(o.value("active", true)) << "the restarted level is fresh";
    }
  }
  EXPECT_TRUE(complete) << "the level-complete panel shows";
}

TEST(FacadeE2E, BackToTheHubLogsBackToHome) {
  test::TempDir dir;
  const PlayRun run = run_script("facade_back_to_hub.txt", dir);
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_EQ(run.scene.value("scene", ""), "MainGameMenu");
  // The whole list is compared, so the order counts: entering the game is logged before going
  // home.
  EXPECT_EQ(run.events, (std::vector<std::string>{"Welkmoor", "BackToHome"}));
  // No level was finished, so both a stored 0 and an absent key are accepted here, unlike in the
  // tests that use -1.
  EXPECT_EQ(run.prefs.value("Level", 0), 0);
}

// The three runs share one directory, which is what carries the preferences from one run to the
// next. A fresh directory for the later runs would lose the finished level.
TEST(FacadeE2E, ProgressAndSoundSurviveARestart) {
  test::TempDir dir;
  const PlayRun first = run_script("facade_level1_play.txt", dir);
  ASSERT_EQ(first.status, 0) << first.log;
  // This run only switches the sound off, and its result must not wipe out the Level stored by the
  // first.
  const PlayRun second = run_script("facade_sound_off.txt", dir);
  ASSERT_EQ(second.status, 0) << second.log;
  EXPECT_EQ(second.prefs.value("Sound", -1), 0);
  const PlayRun third = run_script("hub_idle.txt", dir);
  ASSERT_EQ(third.status, 0) << third.log;
  EXPECT_EQ(third.prefs.value("Level", -1), 1) << "the finished level is still counted after two restarts";
  EXPECT_EQ(third.prefs.value("Sound", -1), 0) << "sound stays off";
  EXPECT_EQ(third.scene.value("scene", ""), "MainGameMenu");
}

// lastLevel counts from 0, so 1 stands for level 2. The best score runs across the win: 14 rings
// of level 1 plus 4 of level 2 make 18, while the running score falls back to 0 at the game over.
TEST(TowerE2E, WinByHoldingReplayThenDieOnAnObstacleKeepsProgressAndBest) {
  test::TempDir dir;
  const PlayRun run = run_script("tower_win_replay_lose.txt", dir);
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_EQ(run.scene.value("scene", ""), "Game");
  EXPECT_EQ(run.prefs.value("lastLevel", -1), 1) << "the won level moves play on to level 2";
  EXPECT_EQ(run.prefs.value("playerScore", -1), 0) << "a game over starts the next play from 0";
  EXPECT_EQ(run.prefs.value("playerBestScore", -1), 18) << "14 rings of level 1 and 4 of level 2";
  EXPECT_EQ(run.events, std::vector<std::string>{"Vorlix"});
  // Starts as false, so a dump without the final panel fails instead of passing unnoticed.
  bool final_panel = false;
  for (const auto& o : run.scene["objects"]) {
    if (o.value("name", "") == "DefaultGameOverPanel") final_panel = o.value("active", false);
  }
  EXPECT_TRUE(final_panel) << "the skipped revive ends on the final game-over panel";
  // A restart finds the progress and the best score as they were left.
  const PlayRun again = run_script("hub_idle.txt", dir);
  ASSERT_EQ(again.status, 0) << again.log;
  EXPECT_EQ(again.prefs.value("lastLevel", -1), 1);
  EXPECT_EQ(again.prefs.value("playerScore", -1), 0);
  EXPECT_EQ(again.prefs.value("playerBestScore", -1), 18);
}

TEST(TowerE2E, SettingsSwitchedOffInTheGameSurviveARestart) {
  test::TempDir dir;
  const PlayRun first = run_script("tower_settings_off.txt", dir);
  ASSERT_EQ(first.status, 0) << first.log;
  // The script leaves through the settings window, so the hub is the last scene and BackToHome the
  // last event.
  EXPECT_EQ(first.scene.value("scene", ""), "MainGameMenu") << "the settings window's home control";
  EXPECT_EQ(first.events, (std::vector<std::string>{"Vorlix", "BackToHome"}));
  const PlayRun second = run_script("hub_idle.txt", dir);
  ASSERT_EQ(second.status, 0) << second.log;
  // The three settings are stored as text, and in two spellings: "0" for music and sound, "False"
  // for vibration. The default is therefore a string too, because value() throws when the stored
  // type does not match.
  EXPECT_EQ(second.prefs.value("settings_music", ""), "0");
  EXPECT_EQ(second.prefs.value("settings_sound", ""), "0");
  EXPECT_EQ(second.prefs.value("settings_vibration", ""), "False");
}

TEST(TowerE2E, BackKeyLeavesTheTowerForTheHub) {
  test::TempDir dir;
  const PlayRun run = run_script("tower_back_to_hub.txt", dir);
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_EQ(run.scene.value("scene", ""), "MainGameMenu");
  EXPECT_EQ(run.events, (std::vector<std::string>{"Vorlix", "BackToHome"}));
  // The scene is already the hub here, so a card found in the dump would be one that outlived the
  // game it belongs to.
  for (const auto& o : run.scene["objects"]) {
    EXPECT_NE(o.value("name", ""), "CrossPromoCard") << "the advertising root leaves with the game";
  }
}

// The same play on uneven frames: the cross-promotion card must be reachable whenever it is up.
TEST(TowerE2E, WinReplayLoseOnUnevenFrames) {
  // The seed goes to the run together with the jitter, and the trace names it if a run fails. A
  // new directory for each seed keeps the best score of 18 from being left over from an earlier
  // one.
  for (const unsigned seed : {2u, 3u, 5u}) {
    SCOPED_TRACE(seed);
    test::TempDir dir;
    const PlayRun run =
        run_script("tower_win_replay_lose.txt", dir, "", "--frame-jitter=-5..5", static_cast<int>(seed));
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(run.prefs.value("lastLevel", -1), 1);
    EXPECT_EQ(run.prefs.value("playerBestScore", -1), 18);
  }
}

// Back while the fade into "Game" still runs stays on the hub, after the tower card and after Next
// level alike; the card shown with Next takes the first back itself.
TEST(TowerE2E, BackDuringTheFadeStaysOnTheHub) {
  test::TempDir dir;
  const PlayRun run = run_script("tower_back_during_fade.txt", dir);
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_EQ(run.scene.value("scene", ""), "MainGameMenu");
  // Two full pairs show that the tower was entered and left twice, once from its card and once
  // after Next level.
  EXPECT_EQ(run.events, (std::vector<std::string>{"Vorlix", "BackToHome", "Vorlix", "BackToHome"}));
  EXPECT_EQ(run.prefs.value("lastLevel", -1), 1) << "the won level counts though its next play was left";
  // A GameController in the dump would mean that the fade had gone on to start a play although the
  // player had gone back.
  for (const auto& o : run.scene["objects"]) {
    EXPECT_NE(o.value("name", ""), "GameController") << "no play started behind the hub";
  }
}

// A touch on the shade below the settings card closes the window and starts no smash.
TEST(TowerE2E, ATouchOutsideTheSettingsCardClosesIt) {
  test::TempDir dir;
  const PlayRun run = run_script("tower_settings_tap_outside.txt", dir);
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_EQ(run.scene.value("scene", ""), "Game");
  // object_named gives a pointer into run.scene, or null when there is no such object. Hence the
  // two null checks before it is used, and run has to stay alive as long as the pointers do.
  const nlohmann::json* window = object_named(run.scene, "SettingsWindow");
  const nlohmann::json* tap = object_named(run.scene, "TapToPlay");
  ASSERT_NE(window, nullptr);
  ASSERT_NE(tap, nullptr);
  EXPECT_FALSE(window->value("active", true)) << "the touch closed the window";
  // The start prompt is still up, so the touch that closed the window was not also taken as the
  // first touch of the play.
  EXPECT_TRUE(tap->value("active", false)) << "and the play has not started";
}

// The text of the first object of that name in a scene dump ("" when absent).
std::string dumped_text(const nlohmann::json& scene, const std::string& name) {
  for (const auto& o : scene["objects"]) {
    // An object of the right name without "fields" is passed over and the search goes on, so a
    // plain container does not hide a label of the same name further down.
    if (o.value("name", "") == name && o.contains("fields")) return o["fields"].value("text", "");
  }
  return "";
}

TEST(SlideE2E, RidesFromTheHubToTheFinishPanelAndItsPlace) {
  test::TempDir dir;
  const PlayRun run = run_script("slide_finish.txt", dir);
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_EQ(run.scene.value("scene", ""), "RaveluneScene");
  const std::string place = dumped_text(run.scene, "Place");
  // This check protects the next line: the prefix is 16 characters long, so substr(16) leaves the
  // number. stoi skips spaces in front of it but throws if no digit follows.
  ASSERT_TRUE(place.starts_with("You Are Number :")) << place;
  const int number = std::stoi(place.substr(16));
  EXPECT_GE(number, 1);
  // The place depends on how the other riders fare, so a range is checked and not one exact
  // number.
  EXPECT_LE(number, 7);
  EXPECT_TRUE(dumped_text(run.scene, "KillLabel").starts_with("Kill : "));
  EXPECT_EQ(run.events, std::vector<std::string>{"RaveluneIO"});
}

TEST(SlideE2E, FromTheFinishCardHome) {
  test::TempDir dir;
  const PlayRun run = run_script("slide_finish_home.txt", dir);
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_EQ(run.scene.value("scene", ""), "MainGameMenu");
  EXPECT_EQ(run.events, (std::vector<std::string>{"RaveluneIO", "BackToHome"}));
}

// The ride ends in "SampleScene" and not in "RaveluneScene", where a finished ride ends, and the
// log must also tell that the rider left.
TEST(SlideE2E, AFlickHighOnTheWallShootsOutIntoAGameOverZone) {
  test::TempDir dir;
  const PlayRun run = run_script("slide_shoot_out.txt", dir);
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_NE(run.log.find("left"), std::string::npos) << run.log;
  EXPECT_EQ(run.scene.value("scene", ""), "SampleScene");
}

TEST(SlideE2E, TheRidersNameSurvivesARestart) {
  test::TempDir dir;
  const PlayRun first = run_script("slide_name.txt", dir);
  ASSERT_EQ(first.status, 0) << first.log;
  EXPECT_EQ(first.prefs.value("Name", ""), "Mira");
  // The second run shares the directory but does not type the name again, so both labels must have
  // been filled from the stored preference.
  const PlayRun second = run_script("slide_menu.txt", dir);
  ASSERT_EQ(second.status, 0) << second.log;
  EXPECT_EQ(dumped_text(second.scene, "Placeholder"), "Mira") << "the name field's caption";
  EXPECT_EQ(dumped_text(second.scene, "OurPlayerName"), "Mira") << "the rider's label";
}

}  // namespace
}  // namespace pb

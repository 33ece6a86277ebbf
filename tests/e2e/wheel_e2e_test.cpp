// The wheel game played whole from the hub through the real binary: a level filled by timed shots,
// and a lost last heart, a revive and the exit dialog; the stored keys are read from the prefs dump.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/prefs.h"
#include "tests/e2e/play_run.h"

namespace pb {
namespace {

// `pacing` adds frame-length options (--fps, --frame-jitter) to the headless run.
PlayRun play(const std::string& script, const test::TempDir& dir, const std::string& pacing = "") {
  return run_script(script, dir, "", pacing);
}

TEST(WheelE2E, TimedShotsFillLevelOneAndTheNextLevelIsStored) {
  test::TempDir dir;
  const PlayRun run = play("wheel_level1_play.txt", dir);
  ASSERT_EQ(run.status, 0) << run.log;
  ASSERT_TRUE(run.prefs.is_object()) << run.log;
  EXPECT_EQ(run.prefs.value("C_Level", -1), 2);
  EXPECT_EQ(run.prefs.value("hearts", -1), 1) << "no shot missed";
  EXPECT_EQ(run.prefs.value("firstTime1234", -1), 1);
  EXPECT_EQ(run.prefs.value("p12", -1), 1);
  EXPECT_EQ(run.prefs.value("SlowTries", -1), 5);
  EXPECT_GE(run.prefs.value("Gems", -1), 100);
  EXPECT_EQ(run.log.find("Game Over"), std::string::npos);

  // Every key survives a restart of the application.
  const PlayRun again = play("hub_idle.txt", dir);
  ASSERT_EQ(again.status, 0) << again.log;
  EXPECT_EQ(again.prefs, run.prefs);
}

// Shots, drops and the level-end sequence keep to scaled seconds, not frames: the same timed taps
// fill level 1 at 20 frames a second and with frames of uneven length.
TEST(WheelE2E, TheTimedShotsFillLevelOneAtOtherFrameRates) {
  for (const std::string pacing : {"--fps 20", "--frame-jitter 0.01..0.05"}) {
    test::TempDir dir;
    const PlayRun run = play("wheel_level1_play.txt", dir, pacing);
    ASSERT_EQ(run.status, 0) << pacing << "\n" << run.log;
    EXPECT_EQ(run.prefs.value("C_Level", -1), 2) << pacing;
    EXPECT_EQ(run.prefs.value("hearts", -1), 1) << pacing;
  }
}

// Two whole levels from level 21 straight into "_game" (the script --stats figures are taken on):
// every wheel and ball after the first level's comes back from the pools, and the play still
// completes both levels.
TEST(WheelE2E, TwoLateLevelsPlayThroughOnReusedWheelsAndBalls) {
  test::TempDir dir;
  {
    PrefStore prefs(dir.path() / "prefs.sqlite");
    for (const auto& [key, value] : {std::pair{"firstTime1234", 1},
                                     {"C_Level", 21},
                                     {"hearts", 60},
                                     {"p12", 1},
                                     {"SlowTries", 5},
                                     {"sound", 1},
                                     {"music", 1},
                                     {"Gems", 100}}) {
      prefs.set_int(key, value);
    }
  }
  const PlayRun run = play("wheel_level21_steady.txt", dir, "--scene _game");
  ASSERT_EQ(run.status, 0) << run.log;
  ASSERT_TRUE(run.prefs.is_object()) << run.log;
  EXPECT_EQ(run.prefs.value("C_Level", -1), 23);
  EXPECT_EQ(run.prefs.value("SlowTries", -1), 3) << "slow motion once a level";
  EXPECT_GT(run.prefs.value("hearts", -1), 0);
  EXPECT_EQ(run.log.find("Game Over"), std::string::npos);
  EXPECT_EQ(run.log.find("[error]"), std::string::npos) << run.log;
}

TEST(WheelE2E, TheLastHeartLostThenReviveThenTheExitDialogQuits) {
  test::TempDir dir;
  const PlayRun run = play("wheel_fail_revive_exit.txt", dir);
  ASSERT_EQ(run.status, 0) << run.log;
  ASSERT_TRUE(run.prefs.is_object()) << run.log;
  EXPECT_EQ(run.prefs.value("hearts", -1), 0);
  EXPECT_EQ(run.prefs.value("AdCall", -1), 1) << "one failure";
  EXPECT_EQ(run.prefs.value("C_Level", -1), 1);
  EXPECT_NE(run.log.find("Game Over"), std::string::npos);
  EXPECT_NE(run.log.find("Last Count"), std::string::npos) << "the revive ran";
  EXPECT_NE(run.log.find("EXITT"), std::string::npos) << "the back key opened the exit dialog";
}

}  // namespace
}  // namespace pb

// The wheel game played whole from the hub through the real binary: a level filled by timed shots,
// and a lost last heart, a revive and the exit dialog; the stored keys are read from the prefs dump.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/prefs.h"
#include "engine/gfx/offscreen.h"
#include "tests/e2e/play_run.h"

namespace pb {
namespace {

// `pacing` adds frame-length options (--fps, --frame-jitter) to the headless run.
PlayRun play(const std::string& script, const test::TempDir& dir, const std::string& pacing = "") {
  return run_script(script, dir, "", pacing);
}

using Stored = std::vector<std::pair<const char*, int>>;

// A returning player at level 21 with hearts to spare.
const Stored kLateLevel{{"firstTime1234", 1}, {"C_Level", 21}, {"hearts", 60}, {"p12", 1},
                        {"SlowTries", 5},     {"sound", 1},    {"music", 1},   {"Gems", 100}};

void store(const test::TempDir& dir, const Stored& values) {
  PrefStore prefs(dir.path() / "prefs.sqlite");
  for (const auto& [key, value] : values) prefs.set_int(key, value);
}

// How often the dumped scene's audio source on `name` was started (0 when it is absent).
int plays_of(const nlohmann::json& scene, const std::string& name) {
  const nlohmann::json* o = object_named(scene, name);
  if (o == nullptr || !o->contains("fields")) return 0;
  return std::stoi((*o)["fields"].value("plays", std::string("0")));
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
  store(dir, kLateLevel);
  const PlayRun run = play("wheel_level21_steady.txt", dir, "--scene _game");
  ASSERT_EQ(run.status, 0) << run.log;
  ASSERT_TRUE(run.prefs.is_object()) << run.log;
  EXPECT_EQ(run.prefs.value("C_Level", -1), 23);
  EXPECT_EQ(run.prefs.value("SlowTries", -1), 3) << "slow motion once a level";
  EXPECT_GT(run.prefs.value("hearts", -1), 0);
  EXPECT_EQ(run.log.find("Game Over"), std::string::npos);
  EXPECT_EQ(run.log.find("[error]"), std::string::npos) << run.log;
}

// Three whole levels and a shot into the fourth: more than forty hits, each of which once grew the
// pooled splash for good. The run ends while the last hit's splash shows; in the dump it has its
// built size, and on the last screenshot it covers a spot, not the screen. (Small and at 20 frames
// a second: every frame of a run with a screenshot is drawn, in software here.)
TEST(WheelE2E, ALongPlayEndsOnASplashOfItsBuiltSize) {
  test::TempDir dir;
  Stored values = kLateLevel;
  values.emplace_back("C_Level", 2);
  store(dir, values);
  const std::filesystem::path shot = dir.path() / "last.png";
  const PlayRun run =
      run_script("wheel_three_levels_long.txt", dir, "_game", "--fps 20 --size 216x384 --screenshot " + shot.string());
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_EQ(run.prefs.value("C_Level", -1), 5) << "three levels completed";
  EXPECT_GE(plays_of(run.scene, "hitSound"), 40) << "hits";

  const nlohmann::json* splash = nullptr;
  for (const auto& o : run.scene["objects"]) {
    if (o.value("name", "") == "Splash" && o.value("active", false)) splash = &o;
  }
  ASSERT_NE(splash, nullptr) << "the run ends while a splash shows";
  const std::vector<float> scale = (*splash)["scale"].get<std::vector<float>>();
  ASSERT_EQ(scale.size(), 3u);
  EXPECT_NEAR(scale[0], 1.0f, 1e-3f);
  EXPECT_NEAR(scale[1], 0.35f, 1e-3f);
  EXPECT_NEAR(scale[2], 1.0f, 1e-3f);

  float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
  ASSERT_EQ(std::sscanf((*splash)["fields"].value("color", std::string()).c_str(), "%f %f %f %f", &r, &g, &b, &a), 4);
  const gfx::Picture picture = gfx::read_png(shot);
  ASSERT_FALSE(picture.empty()) << "no screenshot";
  int splash_pixels = 0;
  const auto near = [](unsigned char p, float c) { return std::abs(static_cast<float>(p) / 255.0f - c) < 0.03f; };
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t* p = picture.at(x, y);
      if (near(p[0], r) && near(p[1], g) && near(p[2], b)) ++splash_pixels;
    }
  }
  EXPECT_GT(splash_pixels, 0) << "the splash shows on the last screenshot";
  EXPECT_LT(splash_pixels, picture.width * picture.height / 100) << "the splash covers a spot, not the screen";
}

// Sound off governs every press: a whole run of menu presses and shots clicks never; the same run
// with sound on clicks (so the count can tell).
TEST(WheelE2E, WithSoundOffNoPressClicks) {
  for (const int sound : {0, 1}) {
    test::TempDir dir;
    Stored values = kLateLevel;
    values.emplace_back("sound", sound);
    store(dir, values);
    const PlayRun run = run_script("wheel_sound_off.txt", dir, "_game");
    ASSERT_EQ(run.status, 0) << run.log;
    const int clicks = plays_of(run.scene, "UiClick");
    const int hits = plays_of(run.scene, "hitSound") + plays_of(run.scene, "shotSound");
    if (sound == 0) {
      EXPECT_EQ(clicks, 0);
      EXPECT_EQ(hits, 0) << "hit " << plays_of(run.scene, "hitSound") << ", shot " << plays_of(run.scene, "shotSound")
                         << ", sound " << run.prefs.value("sound", -1);
    } else {
      EXPECT_GE(clicks, 5) << "every press clicks with sound on";
      EXPECT_GE(hits, 5);
    }
  }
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

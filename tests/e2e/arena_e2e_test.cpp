// The arena brawl played through the real binary: a match won to the podium, and a player who
// walks off the edge; both read the stored progress back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/support/test_world.h"

namespace pb {
namespace {

struct BrawlRun {
  int status = -1;
  nlohmann::json prefs;
  nlohmann::json scene;
  std::string log;
};

// One script from the hub with a fixed seed: the arena drawn and every opponent's choices follow
// from it.
BrawlRun play(const std::string& script, int seed, const test::TempDir& dir) {
  const char* env = std::getenv("PLAYBOX_EXE");
  const std::string exe = env ? env : PLAYBOX_BUILT_EXE;
  const auto out = dir.path() / "out.json";
  const auto err = dir.path() / "log.txt";
  const std::string cmd = "ASAN_OPTIONS=alloc_dealloc_mismatch=0:detect_leaks=0 \"" + exe + "\" --headless --seed " +
                          std::to_string(seed) + " --data-dir \"" + dir.path().string() + "\" --input \"" +
                          PLAYBOX_E2E_SCRIPTS "/" + script + "\" --dump-prefs --dump-scene > \"" + out.string() +
                          "\" 2> \"" + err.string() + "\"";
  BrawlRun run;
  const int rc = std::system(cmd.c_str());
  run.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  std::stringstream log;
  log << std::ifstream(err).rdbuf();
  run.log = log.str();
  std::ifstream dumps(out);
  try {
    dumps >> run.prefs >> run.scene;
  } catch (const nlohmann::json::exception& e) {
    ADD_FAILURE() << "the dumps are not two JSON objects: " << e.what();
  }
  return run;
}

// By name, or by path when the name holds a '/'.
const nlohmann::json* object_named(const nlohmann::json& scene, const std::string& name) {
  const char* key = name.find('/') == std::string::npos ? "name" : "path";
  for (const auto& o : scene["objects"]) {
    if (o.value(key, "") == name) return &o;
  }
  return nullptr;
}

TEST(ArenaBrawlE2E, AWonMatchEndsOnThePodiumAndItsRecordsSurviveARestart) {
  test::TempDir dir;
  const BrawlRun run = play("arena_win_to_podium.txt", 8, dir);
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_EQ(run.scene.value("scene", ""), "Paudium");
  EXPECT_EQ(run.prefs.value("Name", ""), "Tester");
  EXPECT_EQ(run.prefs.value("CurrentChar", 0), 2);
  EXPECT_EQ(run.prefs.value("OurPlayerAvatar", ""), "Chr_v002Avatar");
  EXPECT_FALSE(run.prefs.value("secondplace", "").empty());
  EXPECT_FALSE(run.prefs.value("SecondPlaceAvatar", "").empty());
  EXPECT_GE(run.prefs.value("OurLevel", 0), 1) << "the player threw someone out on the way";
  const nlohmann::json* first = object_named(run.scene, "Canvas/NameOfNumberOneWinner/Label");
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first->dump().find("1. Tester"), std::string::npos);

  // Every record is still there after a restart.
  const BrawlRun again = play("hub_idle.txt", 8, dir);
  ASSERT_EQ(again.status, 0) << again.log;
  EXPECT_EQ(again.prefs, run.prefs);
}

TEST(ArenaBrawlE2E, WalkingOffTheEdgeShowsTheEndPanel) {
  test::TempDir dir;
  const BrawlRun run = play("arena_walk_off_edge.txt", 8, dir);
  ASSERT_EQ(run.status, 0) << run.log;
  const std::string scene = run.scene.value("scene", "");
  EXPECT_TRUE(scene.starts_with("s") || scene.starts_with("S")) << scene;
  const nlohmann::json* panel = object_named(run.scene, "Continuebutton");
  const nlohmann::json* caption = object_named(run.scene, "WinnerText");
  const nlohmann::json* player = object_named(run.scene, "Player");
  ASSERT_TRUE(panel && caption && player);
  EXPECT_TRUE(panel->value("active", false));
  EXPECT_FALSE(player->value("active", true));
  EXPECT_NE(caption->dump().find("Lou Have Been Eliminated"), std::string::npos) << caption->dump();
  EXPECT_EQ(run.prefs.value("Name", ""), "Lou");
  EXPECT_EQ(run.prefs.value("OurPlayerAvatar", ""), "Chr_v001Avatar");
  EXPECT_FALSE(run.prefs.contains("OurLevel")) << "nobody was thrown out by the player";
}

}  // namespace
}  // namespace pb

// The arena brawl played through the real binary: matches won to the podium, and a player who
// walks off the edge; both read the stored progress back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/e2e/play_run.h"

namespace pb {
namespace {

// The arena drawn and every opponent's choices follow from the seed.
PlayRun play(const std::string& script, int seed, const test::TempDir& dir) {
  return run_script(script, dir, "", "", seed);
}

// The winning player steers by what the scene shows (see the script), so it wins every match
// whatever the seed or the processor's arithmetic. Whether one of the opponents it throws goes
// over the edge rather than another's throw or the closing edge taking them all is the match's
// chance (four matches in five), so that credit is looked for over three matches.
TEST(ArenaBrawlE2E, AWonMatchEndsOnThePodiumAndItsRecordsSurviveARestart) {
  int credited = 0;
  for (const int seed : {8, 9, 10}) {
    SCOPED_TRACE(seed);
    test::TempDir dir;
    const PlayRun run = play("arena_win_to_podium.txt", seed, dir);
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(run.scene.value("scene", ""), "Paudium");
    EXPECT_EQ(run.prefs.value("Name", ""), "Tester");
    EXPECT_EQ(run.prefs.value("CurrentChar", 0), 2);
    EXPECT_EQ(run.prefs.value("OurPlayerAvatar", ""), "Chr_v002Avatar");
    EXPECT_FALSE(run.prefs.value("secondplace", "").empty());
    EXPECT_FALSE(run.prefs.value("SecondPlaceAvatar", "").empty());
    credited += run.prefs.value("OurLevel", 0);
    const nlohmann::json* first = object_named(run.scene, "Canvas/NameOfNumberOneWinner/Label");
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->dump().find("1. Tester"), std::string::npos);

    // Every record is still there after a restart.
    const PlayRun again = play("hub_idle.txt", seed, dir);
    ASSERT_EQ(again.status, 0) << again.log;
    EXPECT_EQ(again.prefs, run.prefs);
  }
  EXPECT_GE(credited, 1) << "the player threw someone out in one of the matches";
}

TEST(ArenaBrawlE2E, WalkingOffTheEdgeShowsTheEndPanel) {
  test::TempDir dir;
  const PlayRun run = play("arena_walk_off_edge.txt", 8, dir);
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

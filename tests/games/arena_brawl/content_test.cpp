// Shipped content: the name list, the twelve arenas' navigation meshes and spawns, the animation
// graph's nine states.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/nav/navigation.h"
#include "games/arena_brawl/characters.h"
#include "games/arena_brawl/name_list.h"
#include "tests/games/arena_brawl/brawl_fixture.h"

namespace pb::arena {
namespace {

TEST(NameList, TheShippedListIsLongAndClean) {
  test::BrawlWorld brawl;
  const auto text = brawl.world->resources().load_text(kNameListResource);
  ASSERT_TRUE(text);
  for (const NameListError& e : validate_names(*text, 200)) ADD_FAILURE() << "line " << e.line << ": " << e.message;
  const auto names = split_names(*text);
  EXPECT_GE(names.size(), 200u);
  for (const std::string& n : names) EXPECT_FALSE(n.empty());
}

struct SplitCase {
  const char* label;
  std::string_view text;
  std::vector<std::string> names;
};

class NameSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(NameSplitTest, SplitsAtLineFeedsWithoutEmptyNames) { EXPECT_EQ(split_names(GetParam().text), GetParam().names); }

INSTANTIATE_TEST_SUITE_P(Table, NameSplitTest,
                         ::testing::Values(SplitCase{"final_line_feed", "Ann\nBen\n", {"Ann", "Ben"}},
                                           SplitCase{"no_final_line_feed", "Ann\nBen", {"Ann", "Ben"}},
                                           SplitCase{"windows_ends", "Ann\r\nBen\r\n", {"Ann", "Ben"}},
                                           SplitCase{"many_returns", "A\r\r\r\nB\r", {"A", "B"}},
                                           SplitCase{"blank_lines", "\n\nAnn\n\n", {"Ann"}}, SplitCase{"empty", "", {}},
                                           SplitCase{"spaces_only", "Ann\n   \n\t\nBen", {"Ann", "Ben"}},
                                           SplitCase{"spaces_kept", "Big Al\n", {"Big Al"}}),
                         [](const ::testing::TestParamInfo<SplitCase>& p) { return std::string(p.param.label); });

TEST(NameList, ValidationNamesTheFaultyLines) {
  const std::string text = "Ann\n\nB\x01n\n" + std::string(30, 'x') + "\nBad\xC3\n";
  const auto errors = validate_names(text, 10);
  ASSERT_EQ(errors.size(), 5u);
  EXPECT_EQ(errors[0].line, 2);  // empty
  EXPECT_EQ(errors[1].line, 3);  // control character
  EXPECT_EQ(errors[2].line, 4);  // too long
  EXPECT_EQ(errors[3].line, 5);  // cut UTF-8
  EXPECT_EQ(errors[4].line, 0);  // too few
  EXPECT_TRUE(validate_names("Ann\nBen\n", 2).empty()) << "a final line feed is not an empty line";
  const auto blank = validate_names("Ann\n \t \nBen\n", 2);
  ASSERT_EQ(blank.size(), 1u) << "a line of blanks is as empty as an empty one";
  EXPECT_EQ(blank[0].line, 2);
}

class ArenaContentTest : public ::testing::TestWithParam<int> {};

TEST_P(ArenaContentTest, NavigationMeshCoversTheFloorAndEverySpawn) {
  const ArenaLayout& layout = arena_layouts()[static_cast<std::size_t>(GetParam())];
  test::BrawlWorld brawl;
  ASSERT_TRUE(brawl.world->load_scene_now(layout.scene));
  const Navigation* nav = brawl.world->system<Navigation>();
  ASSERT_TRUE(nav && nav->has_mesh()) << layout.scene;
  EXPECT_GE(layout.spawns.size(), 3u);
  EXPECT_LE(layout.spawns.size(), 8u);
  for (const vec2 s : layout.spawns) {
    EXPECT_TRUE(on_floor(layout, s, 1.0f)) << layout.scene << " spawn " << s.x << "," << s.y;
    EXPECT_TRUE(nav->is_on_mesh(vec3(s.x, 0.0f, s.y))) << layout.scene << " spawn " << s.x << "," << s.y;
  }
  // Every point a metre inside the floor is walkable, away from the obstacles.
  int sampled = 0;
  for (float x = -20.0f; x <= 20.0f; x += 1.0f) {
    for (float z = -20.0f; z <= 20.0f; z += 1.0f) {
      const vec2 p(x, z);
      if (!on_floor(layout, p, 1.0f)) continue;
      bool near_obstacle = false;
      for (const ArenaObstacle& o : layout.obstacles) {
        // The point in the obstacle's own frame, against its footprint grown by a metre.
        const vec3 local =
            glm::inverse(quat_from_euler(vec3(0.0f, o.yaw, 0.0f))) * vec3(p.x - o.at.x, 0.0f, p.y - o.at.y);
        near_obstacle =
            near_obstacle || (std::abs(local.x) < 0.5f * o.size.x + 1.0f && std::abs(local.z) < 0.5f * o.size.z + 1.0f);
      }
      if (near_obstacle) continue;
      ++sampled;
      EXPECT_TRUE(nav->is_on_mesh(vec3(x, 0.0f, z))) << layout.scene << " at " << x << "," << z;
    }
  }
  EXPECT_GT(sampled, 12);
  // The player's start is connected to every spawn.
  const vec3 start(layout.start.x, 0.0f, layout.start.y);
  for (const vec2 s : layout.spawns) EXPECT_TRUE(nav->reachable(start, vec3(s.x, 0.0f, s.y))) << layout.scene;
}

// A newcomer is not swarmed: the player starts on wide ground, every opponent at least six metres
// off, and the opponents spread over the arena rather than in a huddle.
TEST_P(ArenaContentTest, ThePlayerStartsOnWideGroundWithTheOpponentsSpreadFarOff) {
  const ArenaLayout& layout = arena_layouts()[static_cast<std::size_t>(GetParam())];
  EXPECT_TRUE(on_floor(layout, layout.start, 2.0f)) << layout.scene << ": the start is near an edge or a hole";
  for (const ArenaObstacle& o : layout.obstacles) {
    // The start in the obstacle's own frame, against its footprint (a pillar's is round) grown by
    // two metres.
    const vec3 local = glm::inverse(quat_from_euler(vec3(0.0f, o.yaw, 0.0f))) *
                       vec3(layout.start.x - o.at.x, 0.0f, layout.start.y - o.at.y);
    const bool near = o.pillar
                          ? glm::length(vec2(local.x, local.z)) < 0.5f * o.size.x + 2.0f
                          : std::abs(local.x) < 0.5f * o.size.x + 2.0f && std::abs(local.z) < 0.5f * o.size.z + 2.0f;
    EXPECT_FALSE(near) << layout.scene << ": the start is by a wall or a pillar";
  }
  ASSERT_EQ(layout.spawns.size(), static_cast<std::size_t>(layout.opponents)) << layout.scene;
  for (std::size_t i = 0; i < layout.spawns.size(); ++i) {
    const vec2 s = layout.spawns[i];
    EXPECT_GE(glm::distance(s, layout.start), kSpawnDistance) << layout.scene << " spawn " << s.x << "," << s.y;
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_GE(glm::distance(s, layout.spawns[j]), 2.0f) << layout.scene << " spawns " << i << " and " << j;
  }
}

TEST(ArenaFloor, PointsOnTheSeamBetweenTwoPiecesAreOnTheFloor) {
  // Two triangles sharing a slanted edge, as the rings' quads do: a point on that edge lies on both,
  // and rounding (which differs where multiplies and adds are fused, as on ARM) puts many a hair
  // outside each. The fourth arena's spawns sit on such seams.
  ArenaLayout layout;
  const vec2 a(-3.1f, -1.7f), b(2.9f, 2.3f), left(-2.0f, 3.3f), right(1.9f, -2.6f);
  layout.floor = {{a, b, left}, {b, a, right}};
  int off = 0;
  for (int i = 1; i < 1000; ++i) {
    const float t = static_cast<float>(i) / 1000.0f;
    if (!on_floor(layout, a + (b - a) * t)) ++off;
  }
  EXPECT_EQ(off, 0);
  EXPECT_FALSE(on_floor(layout, vec2(0.0f, -3.0f))) << "a point outside both is still off the floor";
}

INSTANTIATE_TEST_SUITE_P(Twelve, ArenaContentTest, ::testing::Range(0, kArenaCount),
                         [](const ::testing::TestParamInfo<int>& p) {
                           return arena_layouts()[static_cast<std::size_t>(p.param)].scene;
                         });

TEST(Characters, TheGraphHasAStateForEveryCurrentStat) {
  const auto graph = brawl_graph();
  ASSERT_EQ(graph->states().size(), 9u);
  for (int v = 1; v <= 9; ++v) {
    bool found = false;
    for (const AnimatorTransition& t : graph->transitions())
      found = found || (t.conditions.size() == 1 && t.conditions[0].threshold == v && t.fade > 0.1f);
    EXPECT_TRUE(found) << v;
  }
  for (int i = 0; i < kCharacterCount; ++i) EXPECT_EQ(avatar_index(kAvatarNames[static_cast<std::size_t>(i)]), i);
  EXPECT_EQ(avatar_index("Chr_v007Avatar"), -1);
  EXPECT_EQ(avatar_index(""), -1);
}

}  // namespace
}  // namespace pb::arena

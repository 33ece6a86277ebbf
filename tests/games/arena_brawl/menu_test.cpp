// The menu's operations (character wrap, name entry, the arena draw), the preview, and the podium.
#include <gtest/gtest.h>

#include <set>

#include "engine/gfx/renderers.h"
#include "engine/ui/controls.h"
#include "games/arena_brawl/characters.h"
#include "games/arena_brawl/disable_char.h"
#include "games/arena_brawl/get_the_name.h"
#include "games/arena_brawl/paudiam_instantiation.h"
#include "tests/games/arena_brawl/brawl_fixture.h"

namespace pb::arena {
namespace {

// Every test starts in the main menu, and a failed load stops it in SetUp before its body runs.
// The tests call the menu's handlers directly, as its buttons would, then read the preferences or
// step the world to see the result. menu() searches the scene on each call, so it works only while
// the menu scene is loaded.
class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(engine().load_scene_now("MainMenu")); }
  Engine& engine() { return brawl.world.engine(); }
  GetTheName& menu() { return *engine().find_first<GetTheName>(); }
  test::BrawlWorld brawl;
};

struct WrapCase {
  int stored;  // 0: nothing stored
  bool right;
  int expected;
};

class CharacterWrapTest : public MenuTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(CharacterWrapTest, ArrowsWrapAroundTheElevenCharacters) {
  const WrapCase& c = GetParam();
  // A 0 in the table is never written, so those cases start with no stored character and exercise
  // the default.
  if (c.stored != 0) engine().prefs().set_int("CurrentChar", c.stored);
  if (c.right)
    menu().RightButtonPlus();
  else
    menu().LeftButtonMinus();
  EXPECT_EQ(engine().prefs().get_int("CurrentChar"), c.expected);
}

// With nothing stored, the arrows act as if character 1 were chosen: right gives 2, left gives 11.
// Right from 11 or anything above goes to 1, and left from 1 or below goes to 11. Left from 20
// gives 19: that arrow only steps down and does not pull a high value back into range.
INSTANTIATE_TEST_SUITE_P(Table, CharacterWrapTest,
                         ::testing::Values(WrapCase{0, true, 2}, WrapCase{5, true, 6}, WrapCase{10, true, 11},
                                           WrapCase{11, true, 1}, WrapCase{12, true, 1}, WrapCase{40, true, 1},
                                           WrapCase{0, false, 11}, WrapCase{2, false, 1}, WrapCase{7, false, 6},
                                           WrapCase{1, false, 11}, WrapCase{-3, false, 11}, WrapCase{20, false, 19}));

TEST_F(MenuTest, AnEmptyNameKeepsTheStoredOne) {
  PrefStore& prefs = engine().prefs();
  auto* field = engine().find("Canvas/NameField")->get_component<TextField>();
  field->set_text("typed");
  // An empty entry never overwrites a stored name. This first call finds none, so it stores the
  // default; the last call below finds Mara and leaves it.
  menu().GetInput("");
  EXPECT_EQ(prefs.get_string("Name"), "Player641") << "none stored: the default is stored";
  EXPECT_EQ(field->text(), "") << "the field is cleared";
  menu().GetInput("Mara");
  EXPECT_EQ(prefs.get_string("Name"), "Mara");
  menu().GetInput("");
  EXPECT_EQ(prefs.get_string("Name"), "Mara");
}

TEST_F(MenuTest, TheArenaDrawCoversTheTwelveArenasAndNothingElse) {
  std::set<int> drawn;
  // The world is not stepped between the draws, so the menu stays loaded through all 400. If the
  // draw is even, the chance of missing one of the twelve arenas is about 1 in 10^14.
  for (int i = 0; i < 400; ++i) {
    menu().StartButton();
    drawn.insert(menu().last_stage());
  }
  // Twelve different whole numbers with 1 as the lowest and 12 as the highest can only be 1 to 12.
  EXPECT_EQ(drawn.size(), 12u);
  EXPECT_EQ(*drawn.begin(), 1);
  EXPECT_EQ(*drawn.rbegin(), 12);
  const char* expected[] = {"s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "S9", "S10", "S11", "S12"};
  for (int n = 1; n <= 12; ++n) EXPECT_EQ(arena_scene_name(n), expected[n - 1]);
  // Read before the step, because the step loads the arena and the menu goes with its scene. Of
  // all the draws made, the last one decides.
  const int last = menu().last_stage();
  brawl.world.step();
  EXPECT_EQ(engine().active_scene_name(), arena_scene_name(last)) << "the draw's arena is the one that loads";
}

TEST_F(MenuTest, OnlyTheChosenCharacterIsDrawnAndTheChoiceFollowsTheArrows) {
  const auto shown = [&] {
    std::vector<std::string> names;
    for (DisableChar* d : engine().find_all<DisableChar>()) {
      if (d->shown()) names.push_back(d->object().parent()->name());
    }
    return names;
  };
  // The figures are read a frame after the choice changes, here and after the arrow below.
  brawl.world.step();
  EXPECT_EQ(shown(), std::vector<std::string>{"1"});
  menu().LeftButtonMinus();
  brawl.world.step();
  EXPECT_EQ(shown(), std::vector<std::string>{"11"});
  // Every renderer of a hidden figure is off, every renderer of the shown one on.
  for (DisableChar* d : engine().find_all<DisableChar>()) {
    for (MeshRenderer* r : d->object().components_in_subtree<MeshRenderer>(true)) {
      // Compared with shown() both ways, so a stray renderer left on in a hidden figure fails, and
      // so does one left off in the chosen figure.
      ASSERT_EQ(r->enabled(), d->shown());
    }
  }
}

struct PodiumCase {
  const char* label;
  const char* first;
  bool stored_pose;  // 001-006 stand at their template's pose
};

class PodiumTest : public ::testing::TestWithParam<PodiumCase> {
 protected:
  test::BrawlWorld brawl;
};

TEST_P(PodiumTest, PlacesThePlayerAndTheTwoRecordedOpponents) {
  const PodiumCase& c = GetParam();
  Engine& e = brawl.world.engine();
  e.prefs().set_string("OurPlayerAvatar", c.first);
  e.prefs().set_string("SecondPlaceAvatar", "Chr_v002Avatar");
  e.prefs().set_string("ThirdPlaceAvatar", "Chr_v012Avatar");
  ASSERT_TRUE(e.load_scene_now("Paudium"));
  // Figures are found by their animator's avatar name, the same string that the preferences
  // record.
  const auto placed = [&](std::string_view avatar) -> Object* {
    for (Animator* a : e.find_all<Animator>()) {
      if (a->avatar_name() == avatar) return &a->object();
    }
    return nullptr;
  };
  Object* first = placed(c.first);
  ASSERT_NE(first, nullptr);
  if (c.stored_pose) {
    // A new copy of the template supplies the expected pose. It is made after first was looked up,
    // so the search cannot return the copy instead of the figure on the podium.
    Object& fresh = e.instantiate(*e.registry().find_template(c.first));
    EXPECT_NEAR(glm::distance(first->position(), fresh.position()), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(first->rotation(), fresh.rotation()), 1.0f, 1e-4f);
  } else {
    EXPECT_NEAR(glm::distance(first->position(), PaudiamInstantiation::kFirstBackwards), 0.0f, 1e-4f);
    EXPECT_NEAR(euler_from_quat(first->rotation()).y, 180.0f, 0.01f);
  }
  Object* second = placed("Chr_v002Avatar");
  Object* third = placed("Chr_v012Avatar");
  ASSERT_TRUE(second && third);
  EXPECT_NEAR(glm::distance(second->position(), PaudiamInstantiation::kSecond), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(third->position(), PaudiamInstantiation::kThird), 0.0f, 1e-4f);
}

// 001 and 006 are the two ends of the range that keeps its template's pose; 009 and 013 stand for
// those set at a fixed spot and turned round. None of them is 002 or 012, so the searches for
// second and third place stay unambiguous.
INSTANTIATE_TEST_SUITE_P(Avatars, PodiumTest,
                         ::testing::Values(PodiumCase{"v001", "Chr_v001Avatar", true},
                                           PodiumCase{"v006", "Chr_v006Avatar", true},
                                           PodiumCase{"v009", "Chr_v009Avatar", false},
                                           PodiumCase{"v013", "Chr_v013Avatar", false}),
                         [](const ::testing::TestParamInfo<PodiumCase>& p) { return std::string(p.param.label); });

TEST(PodiumPlaces, AnUnknownNamePlacesNobodyAndTheLabelsReadTheRecords) {
  test::BrawlWorld brawl;
  Engine& e = brawl.world.engine();
  e.prefs().set_string("OurPlayerAvatar", "Chr_v007Avatar");
  e.prefs().set_string("ThirdPlaceAvatar", "Chr_v004Avatar");
  e.prefs().set_string("secondplace", "Kiko");
  ASSERT_TRUE(e.load_scene_now("Paudium"));
  brawl.world.step();
  std::vector<std::string> placed;
  for (Animator* a : e.find_all<Animator>()) placed.push_back(a->avatar_name());
  // The whole list is compared, so neither the unknown first avatar nor the unrecorded second one
  // may leave a figure behind, and the third is still placed without them.
  EXPECT_EQ(placed, std::vector<std::string>{"Chr_v004Avatar"});
  const auto label = [&](const char* name) { return e.find(name)->get_component<Text>()->text(); };
  // No name was stored, so the first label falls back to the default. The third has no such
  // fallback and shows only its number.
  EXPECT_EQ(label("Canvas/NameOfNumberOneWinner/Label"), "1. Player641");
  EXPECT_EQ(label("Canvas/NameOfNumberTwoWinner/Label"), "2. Kiko");
  EXPECT_EQ(label("Canvas/NameOfNumberThreeWinner/Label"), "3. ");
}

}  // namespace
}  // namespace pb::arena

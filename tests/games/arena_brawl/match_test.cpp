// The match: grab rules, throws, eliminations with their places and credit, the camera and the
// win test, and the labels that leave with their characters.
#include <gtest/gtest.h>

#include <climits>

#include "engine/core/random.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/renderers.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "games/arena_brawl/camera_follow.h"
#include "games/arena_brawl/footing.h"
#include "games/arena_brawl/get_this_name.h"
#include "games/arena_brawl/global.h"
#include "games/arena_brawl/player_movement.h"
#include "games/arena_brawl/track_scene_object.h"
#include "games/arena_brawl/tuning.h"
#include "tests/games/arena_brawl/brawl_fixture.h"

namespace pb::arena {
namespace {

// Each test runs in a BrawlWorld of its own, with the opponents loaded at given x/z points. Rules
// about bumps are checked by calling on_collision directly with a made-up contact, so no physics
// has to bring the two together. Rules about time, falls and the camera are checked by stepping
// the world and then reading the objects, the preferences and the static match state.
class MatchTest : public ::testing::Test {
 protected:
  test::BrawlWorld brawl;
  Engine& engine() { return brawl.world.engine(); }
  PrefStore& prefs() { return engine().prefs(); }
};

// Four opponents far apart and far from the player in the middle.
const std::vector<vec2> kFourCorners{{12.0f, 12.0f}, {-12.0f, 12.0f}, {12.0f, -12.0f}, {-12.0f, -12.0f}};

TEST_F(MatchTest, AHolderIsNeverGrabbedAndNeverGrabsTwice) {
  brawl.load_square(kFourCorners);
  brawl.past_the_calm();
  auto e = brawl.opponents();
  ASSERT_EQ(e.size(), 4u);
  // The object whose handler is called is the grabber, and the one passed to touching() is what it
  // takes. A grab reparents the victim and also switches off its walking and its agent and makes
  // its body kinematic, so that nothing but the holder moves it.
  e[0]->on_collision(test::BrawlWorld::touching(e[1]->object()));
  ASSERT_TRUE(e[0]->HaveSomethingInTheHand);
  EXPECT_EQ(e[1]->object().parent(), &e[0]->object());
  EXPECT_FALSE(e[1]->Walk);
  EXPECT_TRUE(e[1]->IsInHand);
  EXPECT_FALSE(e[1]->agent->enabled());
  EXPECT_TRUE(e[1]->object().get_component<Rigidbody>()->is_kinematic());

  // Both directions are tried while e[0] holds e[1]. Here the bumper's hands are empty, so the
  // refusal can only come from the other one being a holder.
  e[2]->on_collision(test::BrawlWorld::touching(e[0]->object()));  // someone bumps the holder
  EXPECT_FALSE(e[2]->HaveSomethingInTheHand);
  EXPECT_EQ(e[0]->object().parent(), nullptr);
  e[0]->on_collision(test::BrawlWorld::touching(e[3]->object()));  // the holder bumps a third
  EXPECT_EQ(e[3]->object().parent(), nullptr);
  EXPECT_TRUE(e[3]->Walk);
  // The refused bump must also leave the holder's own record alone, so CollectedObject still names
  // the first victim.
  EXPECT_EQ(e[0]->CollectedObject.get(), &e[1]->object());
}

TEST_F(MatchTest, TheFirstSecondIsCalm) {
  // An opponent beside the player: for the first second it stands, notices nobody and grabs nobody.
  brawl.load_square({{2.0f, 0.0f}, {-9.0f, -9.0f}});
  EnemyBehaviour& e = *brawl.opponents().front();
  const vec3 at = e.object().position();
  // Nine tenths of the calm puts the refused bump late in it but still inside.
  brawl.world.advance(kCalmSeconds * 0.9);
  e.on_collision(test::BrawlWorld::touching(brawl.player()));
  EXPECT_FALSE(e.HaveSomethingInTheHand);
  EXPECT_FALSE(e.isAware);
  // Only x and z are compared, so a change of height is not taken for walking.
  EXPECT_LT(glm::distance(vec2(at.x, at.z), vec2(e.object().position().x, e.object().position().z)), 0.05f);
  brawl.world.advance(1.0);
  EXPECT_GT(e.ground_speed(), 1.0f) << "the calm is over";
  e.on_collision(test::BrawlWorld::touching(brawl.opponents()[1]->object()));
  EXPECT_TRUE(e.HaveSomethingInTheHand);
}

TEST_F(MatchTest, ACaughtPlayerIsToldSoUntilItIsFree) {
  brawl.load_square({{3.0f, 0.0f}, {-9.0f, -9.0f}});
  brawl.past_the_calm();
  EnemyBehaviour& e = *brawl.opponents().front();
  const Object& badge = *engine().find("Canvas")->find_child("Caught");
  const auto* ring = engine().find("FollowMarker")->get_component<MeshRenderer>();
  // The material before the grab is the reference for both checks: the ring must differ from it
  // while the player is held and return to it afterwards.
  const auto free_look = ring->material();
  EXPECT_FALSE(badge.own_active());
  e.on_collision(test::BrawlWorld::touching(brawl.player()));
  ASSERT_EQ(brawl.player().parent(), &e.object());
  // The badge and the ring are read a frame after the grab, and again a frame after the release,
  // not straight after the call that changes who holds the player.
  brawl.world.step();
  EXPECT_TRUE(badge.own_active());
  EXPECT_NE(ring->material(), free_look);
  let_go(brawl.player());
  brawl.world.step();
  EXPECT_FALSE(badge.own_active());
  EXPECT_EQ(ring->material(), free_look);
}

TEST_F(MatchTest, TheLastGrabberIsTheThrower) {
  brawl.load_square(kFourCorners);
  brawl.past_the_calm();
  auto e = brawl.opponents();
  e[0]->on_collision(test::BrawlWorld::touching(e[1]->object()));
  // Being held protects nobody from a second grab. Here e[1] is a victim and not a holder, so e[2]
  // takes it over from e[0], and WhoShootedMe changes along with the parent.
  e[2]->on_collision(test::BrawlWorld::touching(e[1]->object()));
  EXPECT_EQ(e[1]->WhoShootedMe.get(), &e[2]->object());
  EXPECT_EQ(e[1]->object().parent(), &e[2]->object());
}

TEST_F(MatchTest, ThePlayerGrabsOnlyWhenItsDrawIsTwoOrMore) {
  std::vector<vec2> ring;
  // 0.628 rad is about a tenth of a turn, so the ten opponents stand 12 m out and some 7.4 m from
  // their neighbours.
  for (int i = 0; i < 10; ++i) ring.push_back(vec2(std::cos(i * 0.628f), std::sin(i * 0.628f)) * 12.0f);
  brawl.load_square(ring, 34.0f);
  auto* player = brawl.player().get_component<PlayerMovement>();
  int refused = 0, taken = 0;
  for (EnemyBehaviour* e : brawl.opponents()) {
    // Cleared before each bump so that an earlier catch does not decide this one and every
    // opponent gets a draw. Earlier victims stay attached, which does no harm because each check
    // looks only at the parent of the opponent just bumped.
    player->HaveSomethingInTheHand = false;
    player->on_collision(test::BrawlWorld::touching(e->object()));
    const bool grabbed = e->object().parent() == &player->object();
    // Comparing the two booleans tests the rule both ways: a draw of 1 must refuse, and a draw of
    // 2 or 3 must grab.
    EXPECT_EQ(grabbed, player->last_vulnerability() >= 2) << "draw " << player->last_vulnerability();
    if (grabbed) {
      EXPECT_EQ(e->WhoShootedMe.get(), &player->object());
      ++taken;
    } else {
      ++refused;
    }
  }
  EXPECT_GT(taken, 0);
  EXPECT_GT(refused, 0) << "ten draws of 1-3 with this seed include a 1";
}

TEST_F(MatchTest, APressTheSystemCancelsThrowsNothing) {
  // A call comes in (or the app is sent away) while the finger holds the stick: no throw.
  std::vector<vec2> ring;
  for (int i = 0; i < 10; ++i) ring.push_back(vec2(std::cos(i * 0.628f), std::sin(i * 0.628f)) * 12.0f);
  brawl.load_square(ring, 34.0f);
  auto* player = brawl.player().get_component<PlayerMovement>();
  Object* held = nullptr;
  // One bump may be refused by the draw, so opponents are tried in turn until one is caught. There
  // is no wait for the calm to pass: the player is expected to grab straight after the load.
  for (EnemyBehaviour* e : brawl.opponents()) {
    player->on_collision(test::BrawlWorld::touching(e->object()));
    if (e->object().parent() == &player->object()) {
      held = &e->object();
      break;
    }
  }
  ASSERT_NE(held, nullptr);
  Input& in = *engine().system<Input>();
  in.touch_down(0, {540, 1600});
  brawl.world.step(3);
  in.touch_cancel(0);
  brawl.world.step(3);
  EXPECT_EQ(held->parent(), &player->object()) << "a cancelled press threw";
  // The same press again, this time ended by lifting the finger. It shows that the touch does
  // reach the player and that the victim can be thrown, so the cancelled press did not pass merely
  // because nothing was listening.
  in.touch_down(0, {540, 1600});
  brawl.world.step(3);
  in.touch_up(0, {540, 1600});
  brawl.world.step(3);
  EXPECT_EQ(held->parent(), nullptr) << "a lifted finger throws";
}

TEST(BumpOrder, ThePlayersRuleHearsABumpFirst) {
  int player_won = 0, opponent_won = 0;
  for (std::uint64_t seed = 1; seed <= 8; ++seed) {
    test::BrawlWorld brawl;
    // Seeded before the load, so whatever the load draws also follows from the seed. Each seed
    // gets a new world, which is why this test does not use the fixture.
    Random::seed(seed);
    brawl.load_square({{10.0f, 0.0f}});
    brawl.past_the_calm();
    auto* player = brawl.player().get_component<PlayerMovement>();
    EnemyBehaviour* e = brawl.opponents().front();
    // Beside the player once the calm is over: it notices the player and walks into it.
    e->object().set_position(vec3(1.2f, kBodyHalfHeight + 0.05f, 0.0f));
    // Stops at the first grab by either side, or after 30 frames without one.
    for (int frame = 0; frame < 30 && !player->HaveSomethingInTheHand && !e->HaveSomethingInTheHand; ++frame)
      brawl.world.step();
    // Exactly one of the two must hold the other. The check fails if nobody grabbed in time and
    // also if both did.
    ASSERT_NE(player->HaveSomethingInTheHand, e->HaveSomethingInTheHand) << "seed " << seed;
    // The player's draw decides: 2 or 3 takes the opponent, 1 leaves the bump to the opponent.
    EXPECT_EQ(player->HaveSomethingInTheHand, player->last_vulnerability() >= 2) << "seed " << seed;
    (player->HaveSomethingInTheHand ? player_won : opponent_won) += 1;
  }
  EXPECT_GT(player_won, 0);
}

TEST_F(MatchTest, AThrowCarriesACharacterThreeToSixMetres) {
  brawl.load_square({{10.0f, 0.0f}, {10.0f, 1.5f}}, 40.0f);
  brawl.past_the_calm();
  auto e = brawl.opponents();
  e[0]->on_collision(test::BrawlWorld::touching(e[1]->object()));
  // Carried 1 s + 3-6 s, then thrown; it lands when it touches the arena again.
  Object& victim = e[1]->object();
  // Where the victim is after the first frame in which it has no parent. The distance is measured
  // from here, not from where it was grabbed, since the thrower walks while carrying it.
  vec2 thrown_from{0.0f};
  bool flying = false;
  // Runs until the victim has been let go and has landed. The limit is 720 frames, 12 s at 60 a
  // second: the carry takes at most 1 + 6 = 7 s, which leaves 5 s for the flight.
  for (int frame = 0; frame < 60 * 12 && (e[1]->isjump || !flying); ++frame) {
    brawl.world.step();
    if (!flying && victim.parent() == nullptr) {
      flying = true;
      thrown_from = vec2(victim.position().x, victim.position().z);
      // The thrower stands still and keeps its hands off, so the flight ends on the floor.
      e[0]->set_enabled(false);
      e[0]->agent->set_enabled(false);
    }
  }
  ASSERT_TRUE(flying);
  ASSERT_FALSE(e[1]->isjump) << "the victim landed; it is at " << victim.position().x << " " << victim.position().y
                             << " " << victim.position().z << " parent "
                             << (victim.parent() ? victim.parent()->name() : "-");
  const float carried = glm::distance(thrown_from, vec2(victim.position().x, victim.position().z));
  EXPECT_GE(carried, 3.0f);
  EXPECT_LE(carried, 6.0f);
  EXPECT_TRUE(e[1]->Walk);
  EXPECT_TRUE(e[1]->agent->enabled());
}

// Drops an opponent below the arena, as a throw over the edge would.
void drop(EnemyBehaviour& e) {
  // The agent goes off before the move so that it cannot steer the opponent away from the new
  // spot. One unit below kOutHeight is enough for the next step to count it out.
  e.agent->set_enabled(false);
  e.object().set_position(vec3(30.0f, kOutHeight - 1.0f, 30.0f));
}

TEST_F(MatchTest, PlacesGoToTheLastTwoOpponentsOut) {
  brawl.load_square(kFourCorners);
  brawl.world.advance(1.0);  // counted
  // Places depend on how many opponents were counted, so the total is checked before anyone drops.
  ASSERT_EQ(CameraFollow::of(engine())->PlayersAmount, 4);
  auto e = brawl.opponents();
  const char* names[] = {"Ann", "Ben", "Cal", "Dot"};
  for (int i = 0; i < 4; ++i)
    e[static_cast<std::size_t>(i)]->object().find_child("NameHandler")->get_component<GetThisName>()->ThisName =
        names[i];
  // With four opponents, the first two out take no place. The third one out becomes third and the
  // fourth becomes second, which leaves first place to the player.
  for (int i = 0; i < 2; ++i) {
    drop(*e[static_cast<std::size_t>(i)]);
    brawl.world.step();
    EXPECT_FALSE(e[static_cast<std::size_t>(i)]->object().own_active());
  }
  EXPECT_FALSE(prefs().has_key("thirdplace"));
  EXPECT_FALSE(prefs().has_key("secondplace"));
  drop(*e[2]);
  brawl.world.step();
  EXPECT_EQ(prefs().get_string("thirdplace"), "Cal");
  EXPECT_EQ(prefs().get_string("ThirdPlaceAvatar"), e[2]->MyAnim->avatar_name());
  EXPECT_EQ(engine().active_scene_name(), "test");
  drop(*e[3]);
  brawl.world.step();
  EXPECT_EQ(prefs().get_string("secondplace"), "Dot");
  EXPECT_EQ(prefs().get_string("SecondPlaceAvatar"), e[3]->MyAnim->avatar_name());
  EXPECT_EQ(Global::KillsNumber, 4);
  EXPECT_EQ(engine().active_scene_name(), "test") << "counted out in this frame's pass";
  brawl.world.step();
  EXPECT_EQ(engine().active_scene_name(), "Paudium") << "won in the physics step after the last one out";
}

TEST_F(MatchTest, TheThrowerIsCreditedAndAFallWithoutOneCreditsNobody) {
  brawl.load_square(kFourCorners);
  brawl.world.advance(1.0);
  auto e = brawl.opponents();
  Object& player = brawl.player();
  // The credit is set by hand, so the test covers only what a fall does with it: e[0] pays e[1],
  // e[2] pays the player and e[3] has nobody to pay. e[1] stays in, so the match is not won during
  // the wait.
  e[0]->WhoShootedMe = e[1]->object();
  e[2]->WhoShootedMe = player;
  drop(*e[0]);
  drop(*e[2]);
  drop(*e[3]);  // nobody threw this one
  brawl.world.advance(0.6);
  EXPECT_NEAR(e[1]->object().local_scale().x, 1.1f, 1e-3f) << "an opponent's throw-out grows it 10 %";
  EXPECT_NEAR(player.local_scale().x, 1.1f, 1e-3f) << "one credit: the player's own throw-out";
  // The default of -1 tells a missing record from a stored 0. A second credit, from the fall
  // nobody caused, would show up here as 2.
  EXPECT_EQ(prefs().get_int("OurLevel", -1), 1);
  EXPECT_NEAR(CameraFollow::newyoffset, kCameraY * 1.05f, 1e-3f);
}

TEST_F(MatchTest, ARiderFallsOnWhenItsHolderIsOut) {
  brawl.load_square(kFourCorners);
  brawl.world.advance(1.0);
  auto e = brawl.opponents();
  e[0]->on_collision(test::BrawlWorld::touching(e[1]->object()));
  drop(*e[0]);
  // Reading own_active rather than effective_active matters below: a rider hidden only through its
  // inactive holder would still have its own flag set.
  brawl.world.step(2);
  EXPECT_FALSE(e[0]->object().own_active());
  EXPECT_EQ(e[1]->object().parent(), nullptr);
  EXPECT_FALSE(e[1]->object().own_active()) << "the rider went out on its own";
  EXPECT_EQ(Global::KillsNumber, 2) << "every opponent counted is counted out";
}

TEST_F(MatchTest, CameraClosesAFixedTwentiethOfTheGapEachPhysicsStep) {
  brawl.load_square(kFourCorners);
  Object& cam = CameraFollow::of(engine())->object();
  CameraFollow& follow = *cam.get_component<CameraFollow>();
  // The camera is left with nothing to follow while it is moved to the origin, so the gap starts
  // at exactly the length of goal.
  follow.FollowedObject = nullptr;
  brawl.world.step();
  cam.set_position(vec3(0.0f, 0.0f, 0.0f));
  Object& target = engine().create_object("Target");
  target.set_position(vec3(10.0f, 0.0f, 20.0f));
  follow.FollowedObject = target;
  const std::uint64_t steps = engine().physics_steps();
  brawl.world.step();
  // One frame may run several physics steps, so they are counted rather than assumed. Each leaves
  // 95 % of the gap: 0.95 of it after one step, 0.9025 after two.
  const int n = static_cast<int>(engine().physics_steps() - steps);
  ASSERT_GE(n, 1);
  const vec3 goal(10.0f + follow.Xoffset, follow.Yoffset, 20.0f + follow.Zoffset);
  const float left = std::pow(0.95f, static_cast<float>(n));
  EXPECT_NEAR(glm::distance(cam.position(), goal), glm::length(goal) * left, 1e-3f);
}

TEST_F(MatchTest, TheCameraFollowsThePlayerItPlaced) {
  brawl.load_square(kFourCorners);
  brawl.world.step();
  Object& cam = CameraFollow::of(engine())->object();
  const vec3 from = cam.position();
  brawl.player().set_position(vec3(6.0f, kBodyHalfHeight + 0.05f, 5.0f));
  brawl.world.advance(2.0);
  // Differences from the starting position cancel the camera's offsets. At a twentieth per physics
  // step, a gap of 6 falls below 0.5 after 49 steps.
  EXPECT_NEAR(cam.position().x - from.x, 6.0f, 0.5f);
  EXPECT_NEAR(cam.position().z - from.z, 5.0f, 0.5f);
}

TEST_F(MatchTest, AnArenaWithNoOpponentsReachesThePodiumAfterTheCount) {
  brawl.load_square({});
  // None out of none is a win, but only once the opponents have been counted. The two checks place
  // that moment between 0.75 s and 0.85 s.
  brawl.world.advance(0.75);
  EXPECT_EQ(engine().active_scene_name(), "test");
  brawl.world.advance(0.1);
  EXPECT_EQ(engine().active_scene_name(), "Paudium");
}

TEST_F(MatchTest, ALabelGoesInTheFrameItsCharacterIsOut) {
  brawl.load_square(kFourCorners);
  brawl.world.advance(1.5);
  auto e = brawl.opponents();
  Object* label = nullptr;
  for (TrackSceneObject* t : engine().find_all<TrackSceneObject>()) {
    if (t->TrackObject.get() == e[0]->object().find_child("NameHandler")) label = &t->object();
  }
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(e[0]->object().find_child("NameHandler")->get_component<GetThisName>()->ThisName,
            label->get_component<Text>()->text())
      << "the label handed its name over after 1 s";
  // A Ref reads as null once its object is destroyed, whereas the plain label pointer must not be
  // used after the step below.
  const Ref<Object> ref(label);
  drop(*e[0]);
  brawl.world.step();
  EXPECT_EQ(ref.get(), nullptr) << "destroyed at the end of the frame its character went out";
}

TEST_F(MatchTest, AStoredCharacterOutsideTheRangePlaysCharacterOne) {
  // 0 and 12 lie just outside the eleven characters, -4 and 99 further out, and the two int limits
  // would expose arithmetic that overflows before the range is checked.
  for (const int stored : {0, 12, -4, 99, INT_MIN, INT_MAX}) {
    prefs().set_int("CurrentChar", stored);
    brawl.load_square(kFourCorners);
    Object* player = engine().find_with_tag("Player");
    ASSERT_NE(player, nullptr) << stored;
    EXPECT_EQ(player->find_child("Chr_v001")->get_component<Animator>()->avatar_name(), "Chr_v001Avatar");
    EXPECT_EQ(prefs().get_string("OurPlayerAvatar"), "Chr_v001Avatar");
  }
}

TEST_F(MatchTest, AVeryLongStoredNameIsShownCutToTheNameFieldsLength) {
  std::string name =
      "\xC3\x9Cnic\xC3\xB8"
      "de";  // 7 characters, 2 of them of two bytes
  // Adds 200,000 bytes of two-byte letters. The shown name must keep 16 characters: the 7 above in
  // 9 bytes, then 9 of these in 18, 27 bytes in all. A cut at 16 bytes would split the fourth
  // added letter.
  for (int i = 0; i < 100000; ++i) name += "\xC3\xA9";
  prefs().set_string("Name", name);
  brawl.load_square(kFourCorners);
  brawl.world.advance(1.0);
  Object& player = brawl.player();
  player.set_position(vec3(30.0f, kOutHeight - 1.0f, 0.0f));
  brawl.world.step(2);
  EXPECT_EQ(engine().find("Canvas/Continuebutton/Card/WinnerText")->get_component<Text>()->text(),
            name.substr(0, 9 + 9 * 2) + " Have Been Eliminated");
}

TEST_F(MatchTest, ThePlayerOutShowsTheEndPanelAndTheCaption) {
  prefs().set_string("Name", "Zed");
  brawl.load_square(kFourCorners);
  brawl.world.advance(1.0);
  Object& player = brawl.player();
  player.set_position(vec3(30.0f, kOutHeight - 1.0f, 0.0f));
  brawl.world.step(2);
  EXPECT_FALSE(player.own_active());
  Object* panel = engine().find("Canvas/Continuebutton");
  ASSERT_NE(panel, nullptr);
  // effective_active also depends on the parents, so the panel must really be showing and not just
  // have its own flag set.
  EXPECT_TRUE(panel->effective_active());
  EXPECT_EQ(engine().find("Canvas/Continuebutton/Card/WinnerText")->get_component<Text>()->text(),
            "Zed Have Been Eliminated");
}

}  // namespace
}  // namespace pb::arena

// The round controller: the level table as played, wheels replaced in order, obstacles on the
// right wheel after a revive or a restart, failure once, hearts from the store, tries and pacing.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "games/wheel_shooting/circle_turns.h"
#include "tests/games/wheel_shooting/wheel_fixture.h"

namespace pb::wheel::test {
namespace {

struct LevelCase {
  int level;
  int balls;
  int wheels;
  int speed;
  float swing;
  int first_wheel;  // its number, which is also its template
  int obstacles;
};

class Progression : public WheelGame, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(Progression, ALevelStartsAsItsRowSays) {
  const LevelCase c = GetParam();
  start({{"C_Level", c.level}});
  EXPECT_EQ(round->balls_left(), c.balls);
  EXPECT_EQ(LevelsHandlerScript::totolCircles, c.wheels);
  EXPECT_EQ(BallScript::rotationSpeed, c.speed);
  EXPECT_EQ(BallScript::rotationTime, c.swing);
  EXPECT_EQ(round->circle_number(), c.first_wheel);
  Object* first = wheel(c.first_wheel);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(painted(*first), c.obstacles);
  // Template 0 turns steadily one way, template 1 the other.
  EXPECT_NE(c.first_wheel == 0 ? static_cast<CircleTurn*>(first->get_component<Circle1>())
                               : static_cast<CircleTurn*>(first->get_component<Circle3>()),
            nullptr);
  EXPECT_EQ(first->position().y, 2.98f) << "it drops from just above its place";
  world.advance(1.0);
  EXPECT_NEAR(first->position().y, 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Levels, Progression,
                         ::testing::Values(LevelCase{1, 3, 2, 130, 3.0f, 0, 0}, LevelCase{6, 3, 5, 130, 3.0f, 0, 0},
                                           LevelCase{7, 3, 5, 130, 3.0f, 1, 1}, LevelCase{8, 4, 5, 130, 3.0f, 1, 1},
                                           LevelCase{12, 4, 6, 120, 2.0f, 1, 1}, LevelCase{21, 4, 7, 110, 1.0f, 1, 1}),
                         [](const auto& p) { return "Level" + std::to_string(p.param.level); });

class Round : public WheelGame {};

// Shoots every ball of the current wheel and lets the wheel change (or the level end) happen.
void empty_wheel(BallScript& round, pb::test::TestWorld& world) {
  for (int left = round.balls_left(); left > 0; --left) {
    round.HitBall();
    world.advance(0.25);
  }
  world.advance(0.3);
}

TEST_F(Round, TwoWheelsOfThreeAndFourBallsCompleteTheLevelAndShowTheIntro) {
  start({{"hearts", 50}});
  menu->StartPlaying();
  world.advance(1.2);
  EXPECT_EQ(round->balls_left(), 3);
  empty_wheel(*round, world);
  EXPECT_EQ(BallScript::circle_count(), 2);
  EXPECT_EQ(round->balls_left(), 4) << "each wheel needs one ball more";
  ASSERT_NE(wheel(1), nullptr);
  EXPECT_EQ(BallScript::oneColor, ColorScript::ColorArray[1]);
  LogCapture log;
  empty_wheel(*round, world);
  EXPECT_TRUE(log.contains("Increase Level"));
  EXPECT_TRUE(round->game_fail()) << "no shots while the level ends";
  EXPECT_EQ(pref("C_Level"), 1);
  world.advance(4.0);
  EXPECT_EQ(pref("C_Level"), 2);
  EXPECT_FALSE(round->game_fail());
  EXPECT_TRUE(round->StartGameScreen->own_active());
  EXPECT_EQ(LevelsHandlerScript::totolCircles, 3);
  EXPECT_NE(wheel(0), nullptr) << "level 2 starts again from wheel 0";
  EXPECT_EQ(wheel(1), nullptr);
}

// The next level's first wheel is the first level's own, taken back from its pool: painted,
// emptied of its gem, stopped and tinted as it was, it must come back as the template builds it.
TEST_F(Round, TheNextLevelReusesTheFirstWheelAsNew) {
  start({{"hearts", 50}});
  menu->StartPlaying();
  world.advance(1.2);
  Object* first = wheel(0);
  ASSERT_NE(first, nullptr);
  empty_wheel(*round, world);
  empty_wheel(*round, world);
  world.advance(4.0);
  ASSERT_EQ(pref("C_Level"), 2);
  Object* again = wheel(0);
  ASSERT_EQ(again, first) << "the wheel came from its pool";
  EXPECT_EQ(painted(*again), 0);
  for (int i = 0; i < kSegments; ++i) {
    const Object& s = segment(0, i);
    EXPECT_TRUE(s.own_active()) << i;
    EXPECT_FALSE(renderer_on(s)) << i;
    EXPECT_EQ(s.name(), "Segment" + std::to_string(i));
    EXPECT_EQ(s.local_scale(), vec3(1.0f)) << i;
  }
  for (int g : gem_segments(0)) EXPECT_TRUE(segment(0, g).child(0)->own_active()) << "gem " << g;
  EXPECT_FALSE(again->child(kDiscChild)->get_component<MeshRenderer>()->has_material_overrides());
  EXPECT_TRUE(again->get_component<CircleTurn>()->enabled()) << "it turns again";
  const quat before = again->rotation();
  world.advance(0.5);
  EXPECT_NEAR(again->position().y, 0.0f, 1e-3f);
  EXPECT_GT(std::abs(glm::dot(before, again->rotation()) - 1.0f), 1e-4f) << "turning";
  EXPECT_EQ(round->wheel_pool(0).pooledObjects.size(), 1u) << "no wheel was made anew";
}

TEST_F(Round, AWheelFinishedWhileStillDroppingSlidesDownFromItsPlace) {
  start({{"C_Level", 2}, {"hearts", 50}});
  empty_wheel(*round, world);  // wheel 1 arrives from height 20
  for (int left = round->balls_left(); left > 0; --left) round->HitBall();
  world.advance(0.45);  // its drop takes 0.6 s; the change comes 0.4 s after the last shot
  ASSERT_EQ(round->circle_number(), 2);
  world.advance(1.0);
  EXPECT_NEAR(wheel(1)->position().y, -2.98f, 1e-3f);
  EXPECT_NEAR(wheel(0)->position().y, -2.0f * 2.98f, 1e-3f);
  EXPECT_NEAR(wheel(2)->position().y, 0.0f, 1e-3f);
}

TEST_F(Round, FromLevelSevenTheWheelsTakeColoursZeroThenTwo) {
  start({{"C_Level", 7}, {"hearts", 50}});
  EXPECT_EQ(BallScript::oneColor, ColorScript::ColorArray[0]);
  empty_wheel(*round, world);
  EXPECT_EQ(round->circle_number(), 2);
  EXPECT_EQ(BallScript::oneColor, ColorScript::ColorArray[2]);
  EXPECT_EQ(painted(*wheel(2)), 2) << "wheel object 2 carries two obstacles";
}

TEST_F(Round, ObstaclesLandOnTheNewWheelAfterAReviveAndAfterARestart) {
  start({{"C_Level", 7}});
  round->FailGame();
  world.advance(1.1);
  ASSERT_TRUE(round->FailedScreen->own_active());
  Object* dying = wheel(1);
  round->ReviveFun();
  Object* revived = wheel(1);
  ASSERT_NE(revived, nullptr);
  EXPECT_NE(revived, dying);
  EXPECT_EQ(painted(*revived), 1);
  EXPECT_EQ(BallScript::oneColor, ColorScript::ColorArray[1]) << "a revived first wheel takes colour 1";
  EXPECT_EQ(round->balls_left(), 3);
  EXPECT_FALSE(round->FailedScreen->own_active());
  world.step();

  round->FailGame();
  world.advance(1.1);
  round->DelAllCircles();
  Object* restarted = wheel(1);
  ASSERT_NE(restarted, nullptr);
  EXPECT_EQ(painted(*restarted), 1);
  world.step();
  EXPECT_EQ(world->find_all_with_tag(kWheelTag).size(), 1u) << "the old wheels are gone";
  world.advance(0.7);
  EXPECT_TRUE(round->btn->own_active()) << "shots again once the wheel is in place";
}

// After a revive or a restart no ball of the failed play is left about, and the shoot area waits
// for the new wheel to drop into place: the first ball the screen lets the player shoot is judged
// on it. Ten in a row, so kinds and pools vary.
TEST_F(Round, TheFirstShotAfterAReviveOrARestartStrikesTheNewWheel) {
  start({{"C_Level", 12}, {"hearts", 1}});
  menu->StartPlaying();
  for (int i = 0; i < 10; ++i) {
    round->HitBall();  // still in flight when the play fails: it decides nothing and must not linger
    round->FailGame();
    world.advance(1.1);
    ASSERT_TRUE(round->FailedScreen->own_active()) << i;
    if (i % 2 == 0) {
      round->ReviveFun();
    } else {
      round->DelAllCircles();
    }
    EXPECT_TRUE(world->find_all<colorchanger>().empty()) << i << ": a ball of the failed play is still about";
    // The first moment the screen takes a shot.
    for (int frame = 0; frame < 120 && !round->btn->own_active(); ++frame) world.step();
    ASSERT_TRUE(round->btn->own_active()) << i;
    const int left = round->balls_left();
    const int painted_before = painted(*wheel(round->circle_number()));
    const int hearts = pref("hearts");
    round->HitBall();
    world.advance(0.6);
    EXPECT_EQ(round->balls_left(), left - 1) << i;
    const bool judged = painted(*wheel(round->circle_number())) > painted_before || pref("hearts") < hearts;
    EXPECT_TRUE(judged) << i << ": the ball flew past wheel " << round->circle_number();
    world->prefs().set_int("hearts", 1);
  }
}

// A revive says how many hearts are left for the wheel played again, then the notice goes.
TEST_F(Round, AReviveSaysHowManyHeartsAreLeft) {
  struct Case {
    int stored;
    const char* says;
  };
  for (const Case c : {Case{0, "No heart to spare"}, Case{1, "1 heart left"}, Case{2, "2 hearts left"}}) {
    start({{"hearts", 1}});
    round->FailGame();
    world.advance(1.1);
    world->prefs().set_int("hearts", c.stored);
    EXPECT_FALSE(round->HeartsLeft->own_active());
    round->ReviveFun();
    EXPECT_TRUE(round->HeartsLeft->own_active()) << c.says;
    EXPECT_EQ(round->HeartsLeftText->text(), c.says);
    world.advance(2.0);
    EXPECT_FALSE(round->HeartsLeft->own_active()) << c.says;
  }
}

TEST_F(Round, TwoMissesInFlightFailThePlayOnce) {
  start({{"hearts", 1}});
  Object& a = segment(0, 0);
  Object& b = segment(0, 5);
  a.set_tag(kPaintedTag);
  b.set_tag(kPaintedTag);
  LogCapture log;
  strike(a);
  colorchanger& second = strike(b);
  EXPECT_FALSE(second.judged()) << "after the failure no ball is judged";
  EXPECT_EQ(pref("hearts"), 0);
  world.advance(1.2);
  EXPECT_EQ(log.count_containing("Show Ad"), 1u);
  EXPECT_EQ(pref("AdCall"), 1) << "one failure counted";
}

TEST_F(Round, HeartsComeFromTheStoreNeverGoBelowZeroAndShowWhatIsStored) {
  start({{"hearts", 0}});
  EXPECT_EQ(pref("hearts"), 1) << "a level never starts without a heart";
  EXPECT_EQ(round->hearts_shown(), 1);
  EXPECT_TRUE(round->Hearts[0]->own_active());
  EXPECT_FALSE(round->Hearts[1]->own_active());

  // The extra heart arrives mid-level; a miss then takes one from what is stored, not from the
  // count read at the level's start.
  menu->aDddasdasdad();
  EXPECT_EQ(pref("hearts"), 2);
  Object& s = segment(0, 0);
  s.set_tag(kPaintedTag);
  strike(s);
  EXPECT_EQ(pref("hearts"), 1);
  EXPECT_FALSE(round->game_fail());

  world->prefs().set_int("hearts", 0);
  round->HeartsLow();
  EXPECT_EQ(pref("hearts"), 0);
}

TEST_F(Round, TheExtraHeartNeverGoesAboveTwo) {
  start({{"hearts", 2}});
  menu->aDddasdasdad();
  EXPECT_EQ(pref("hearts"), 2);
  EXPECT_TRUE(menu->LifeText->own_active());
  world.advance(1.1);
  EXPECT_FALSE(menu->LifeText->own_active());
}

TEST_F(Round, ShowAdIsLoggedAtEveryOtherFailure) {
  start();
  LogCapture log;
  for (int i = 0; i < 5; ++i) round->Faill();
  EXPECT_EQ(log.count_containing("Show Ad"), 3u);
  EXPECT_EQ(pref("AdCall"), 5);
}

TEST_F(Round, TheLastSlowMotionTrySwapsTheControlAtOnce) {
  start({{"SlowTries", 2}});
  EXPECT_TRUE(round->boostButton->own_active());
  round->SLowDownTime();
  EXPECT_EQ(world->time().time_scale(), 0.5f);
  EXPECT_TRUE(round->boostButton->own_active()) << "one try is still left";
  round->SLowDownTime();
  EXPECT_EQ(pref("SlowTries"), 0);
  EXPECT_FALSE(round->boostButton->own_active());
  EXPECT_TRUE(round->UpdateBoost->own_active());
  EXPECT_EQ(round->TriesText->text(), "0");
  round->updateBoostButtonClicked();
  EXPECT_EQ(pref("SlowTries"), 5);
  EXPECT_TRUE(round->boostButton->own_active());
  EXPECT_FALSE(round->UpdateBoost->own_active());
}

TEST_F(Round, AFailureByTheLastBallKeepsTheSameWheel) {
  start({{"hearts", 1}});
  round->HitBall();
  round->HitBall();
  round->HitBall();  // the wheel's last ball: the wheel change is due in 0.4 s
  round->FailGame();
  world.advance(0.6);
  EXPECT_EQ(BallScript::circle_count(), 1);
  EXPECT_NE(wheel(0), nullptr);
  EXPECT_EQ(wheel(1), nullptr);
  round->ReviveFun();
  EXPECT_EQ(round->balls_left(), 3) << "the revived wheel has its full count";
  EXPECT_EQ(BallScript::circle_count(), 1);
}

TEST_F(Round, FirstRunStoresTheDefaultsOnceAndLaterStartsLeaveThemAlone) {
  load();
  EXPECT_EQ(pref("firstTime1234"), 1);
  EXPECT_EQ(pref("C_Level"), 1);
  EXPECT_EQ(pref("hearts"), 1);
  EXPECT_EQ(pref("SlowTries"), 5);
  EXPECT_EQ(pref("sound"), 1);
  EXPECT_EQ(pref("Gems"), 100);
  EXPECT_EQ(pref("ColorSelect"), 0);
  EXPECT_EQ(pref("music"), 1);
  world->prefs().set_int("C_Level", 9);
  world->prefs().set_int("Gems", 3);
  load();
  EXPECT_EQ(pref("C_Level"), 9);
  EXPECT_EQ(pref("Gems"), 3);
  EXPECT_EQ(LevelsHandlerScript::currentLevel, 9);
  EXPECT_EQ(round->GemsText->text(), "3");
}

}  // namespace
}  // namespace pb::wheel::test

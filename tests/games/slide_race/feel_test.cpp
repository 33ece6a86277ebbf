// What the player sees of the race: the live place, the steer hint, the finish card and the
// framing on tall screens.
#include <array>
#include <set>
#include <string>

#include "engine/gfx/camera.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "games/slide_race/ai_behaviour.h"
#include "games/slide_race/aspect_frame.h"
#include "games/slide_race/live_place.h"
#include "tests/games/slide_race/race_fixture.h"

namespace pb::slide {
namespace {

TEST(Ordinal, NamesPlacesAsPlayersSayThem) {
  struct Case {
    int n;
    const char* text;
  };
  constexpr std::array cases{Case{1, "1st"},   Case{2, "2nd"},    Case{3, "3rd"},   Case{4, "4th"},
                             Case{7, "7th"},   Case{11, "11th"},  Case{12, "12th"}, Case{13, "13th"},
                             Case{21, "21st"}, Case{112, "112th"}};
  for (const Case& c : cases) EXPECT_EQ(ordinal(c.n), c.text);
}

class FeelTest : public RaceTest {
 protected:
  [[nodiscard]] std::string place_label() { return world->find("PlaceLabel")->get_component<Text>()->text(); }
  [[nodiscard]] std::vector<Object*> racers() { return world->find_all_with_tag("Ai"); }
};

TEST_F(FeelTest, TheLivePlaceCountsWhoIsAheadAndWhoIsStillIn) {
  body->child(0)->find_child("KillZone")->set_active(false);  // only the knock-out below
  start();
  world.step();
  // Every racer starts ahead of the player.
  EXPECT_EQ(place_label(), "7th / 7");
  // The player past the first lane's start, that racer held back there, another knocked out.
  const auto all = racers();
  ASSERT_EQ(all.size(), 6u);
  follower()->set_distance(14.0f);
  all[0]->get_component<SplineFollower>()->set_distance(0.0f);
  all[1]->get_component<AiBehaviour>()->ShootAndKill();
  world.step();
  EXPECT_EQ(place_label(), "5th / 6");
  // Ahead of everyone still riding.
  follower()->set_distance(follower()->path()->length() * 0.5f);
  world.step();
  EXPECT_EQ(place_label(), "1st / 6");
}

TEST_F(FeelTest, TheSteerHintShowsOnTheFirstFlightOnly) {
  start();
  Object* hint = nullptr;
  for (Text* t : world->find_all<Text>(true)) {
    if (t->object().name() == "HintLabel") hint = t->object().parent();
  }
  ASSERT_NE(hint, nullptr);
  EXPECT_FALSE(hint->own_active());
  pc->cur = 55.0f;
  pc->slide_frame(true, 2.0f * pc->SpeedToShoot, true);
  world.step();
  EXPECT_TRUE(hint->own_active()) << "shown as the rider leaves the slide";
  world.advance(1.2);
  enter("Slide");
  world.step();
  EXPECT_FALSE(hint->own_active()) << "gone once back in a slide";
  pc->cur = 55.0f;
  pc->slide_frame(true, 2.0f * pc->SpeedToShoot, true);
  world.step(5);
  EXPECT_FALSE(hint->own_active()) << "once a race";
}

TEST_F(FeelTest, AFinishHasItsOwnCardWithPlaceKillsAndTheWaysOn) {
  for (const int before : {0, 4}) {
    SCOPED_TRACE(testing::Message() << before << " racers in before the player");
    reload();
    start();
    RaveluneGlobal::PlayerFinished = before;
    RaveluneGlobal::Killed = 2;
    near_end(*follower());
    world.step(2);
    Object* card = global->FinishedPos.get();
    ASSERT_TRUE(card->own_active());
    EXPECT_EQ(card->find_child("Card/Place")->get_component<Text>()->text(),
              "You Are Number :" + std::to_string(before + 1));
    EXPECT_EQ(card->find_child("Card/Kills")->get_component<Text>()->text(), "Kill : 2");
    EXPECT_EQ(card->find_child("Card/Star")->own_active(), before + 1 <= 3) << "a star for the podium only";
    std::set<std::string> operations;
    for (Button* b : card->components_in_subtree<Button>(true)) operations.insert(b->operation());
    EXPECT_EQ(operations, (std::set<std::string>{"RaceAgain", "ClickBackToHomeButton"}));
  }
  for (Button* b : global->FinishedPos->components_in_subtree<Button>(true)) {
    if (b->operation() == "RaceAgain") b->click();
  }
  world.step();
  EXPECT_EQ(world->active_scene_name(), "RaveluneScene");
  EXPECT_TRUE(world->find_first<RaveluneGlobal>()->UiObject->own_active()) << "a fresh race at its start menu";
}

// High on either wall the rider stays on a tall screen, where it went half off the left edge.
TEST_F(FeelTest, ARiderHighOnTheWallStaysInTheViewOnTallScreens) {
  for (const vec2 size : {vec2(540, 960), vec2(720, 1560), vec2(768, 1024)}) {
    for (const float roll : {60.0f, 300.0f}) {
      SCOPED_TRACE(testing::Message() << size.x << "x" << size.y << ", roll " << roll);
      Screen::set_size(static_cast<int>(size.x), static_cast<int>(size.y));
      reload();
      start();
      world.advance(1.2);
      pivot()->set_local_angles(vec3(0.0f, 0.0f, roll));
      body->child(0)->set_local_rotation(pivot()->local_rotation());
      world.step();
      Camera* cam = global->object().get_component<Camera>();
      const vec4 clip = cam->view_projection(Screen::aspect()) * vec4(ring()->position(), 1.0f);
      const float x = clip.x / clip.w;
      EXPECT_LT(std::abs(x), 0.8f) << "the ring's centre across the screen (1: the edge)";
    }
  }
  Screen::set_size(540, 960);
}

// Side-lane racers keep clear of the ring of a player in the middle, and one the player rolls
// into is knocked out rather than riding through the ring.
TEST_F(FeelTest, SideLaneRacersPassClearOfTheRingOrAreKnockedOut) {
  for (const float roll : {0.0f, 40.0f, 320.0f}) {
    SCOPED_TRACE(testing::Message() << "roll " << roll);
    reload();
    start();
    follower()->set_distance(30.0f);
    body->child(0)->set_local_angles(vec3(0.0f, 0.0f, roll));
    std::vector<Object*> beside;
    for (Object* r : racers()) {
      if (r->name() == "Racer3" || r->name() == "Racer4") beside.push_back(r);  // side lanes from 16 m in
    }
    ASSERT_EQ(beside.size(), 2u);
    for (Object* r : beside) r->get_component<SplineFollower>()->set_distance(14.0f);
    world.step(3);
    int out = 0;
    for (Object* r : beside) out += r->get_component<AiBehaviour>()->Shooted ? 1 : 0;
    EXPECT_EQ(out, roll == 0.0f ? 0 : 1);
  }
}

// The glide to the view over the pool passed through the finish banner.
TEST_F(FeelTest, TheFinishCameraGoesAroundTheBanner) {
  start();
  world.advance(1.2);
  near_end(*follower());
  const Object* banner = world->find("FinishArch/Banner");
  ASSERT_NE(banner, nullptr);
  const vec3 half = banner->local_scale() * 0.5f + vec3(0.3f);
  const Object& cam = global->object();
  for (int i = 0; i < 120; ++i) {
    world.step();
    const vec3 p = banner->world_to_local(cam.position()) * banner->local_scale();
    ASSERT_FALSE(std::abs(p.x) < half.x && std::abs(p.y) < half.y && std::abs(p.z) < half.z) << "frame " << i;
  }
}

// The first legs give room to land: an unsteered flight over the right wall early in the race
// does not always end it.
TEST_F(FeelTest, UnsteeredRightFlightsFromTheFirstLegCanLand) {
  int landed = 0;
  int flights = 0;
  for (const float moment : {1.0f, 3.0f, 5.0f, 8.0f, 11.0f, 14.0f}) {
    reload();
    const Ride r = ride({moment, true, 0.0f}, moment + 10.0);
    flights += r.launched >= 0.0 ? 1 : 0;
    landed += r.landed >= 0.0 ? 1 : 0;
  }
  EXPECT_EQ(flights, 6);
  EXPECT_GE(landed, 3);
}

}  // namespace
}  // namespace pb::slide

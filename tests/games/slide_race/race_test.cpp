// The start menu, names, rider models and colours, knock-outs, racers' speeds, the finish and the place.
#include <algorithm>
#include <array>
#include <set>
#include <string>

#include "engine/core/random.h"
#include "engine/core/text.h"
#include "engine/gfx/renderers.h"
#include "engine/motion/tween.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "games/slide_race/ai_behaviour.h"
#include "games/slide_race/color_changer_char.h"
#include "games/slide_race/get_name_on_created.h"
#include "games/slide_race/rider_paint.h"
#include "games/slide_race/set_name_as_text.h"
#include "games/slide_race/templates.h"
#include "tests/games/slide_race/race_fixture.h"

namespace pb::slide {
namespace {

// Plays the race scene frame by frame and reads the outcome from the racers, the labels on screen
// and the static counters in RaveluneGlobal. The race tests step the world between an action and
// its check, because contacts, arrivals and scene loads take effect during frames. Knock-outs and
// arrivals feed separate counters, Killed and PlayerFinished, and tests of the finishing order
// switch the zone off after start() so that the two don't mix. The stored name outlives reload(),
// while scene objects are looked up afresh after it. The colour tests need no started race: they
// create their models directly.
class RaceFlowTest : public RaceTest {
 protected:
  // Searches the world again on each call, so knocked-out racers drop out once they are removed. A
  // test that needs fixed indexes keeps one copy of the list.
  [[nodiscard]] std::vector<Object*> racers() { return world->find_all_with_tag("Ai"); }
  [[nodiscard]] std::string kill_text() const { return global->KillText->child(0)->get_component<Text>()->text(); }
  [[nodiscard]] std::string place_text() const { return global->FinishedPos->component_in_subtree<Text>(true)->text(); }
  // Finishes are counted without the player's knock-out zone taking racers out on the way.
  void zone_off() { body->child(0)->find_child("KillZone")->set_active(false); }
  // A racer's arrival: its follower put just short of the end, then frames until it has passed it.
  void arrive(Object& rider) {
    // The rider must still have its follower, since the pointer is used unchecked. ShootAndKill
    // takes the follower away, so a knocked-out racer can't be sent through here. The player's
    // body has one too and arrives the same way.
    near_end(*rider.get_component<SplineFollower>());
    world.step(4);
  }
};

TEST_F(RaceFlowTest, StartShowsTheCounterHidesTheMenuAndSetsEveryoneOff) {
  EXPECT_FALSE(global->KillText->own_active());
  EXPECT_TRUE(global->UiObject->own_active());
  for (Object* r : racers()) EXPECT_FALSE(r->get_component<SplineFollower>()->enabled());
  start();
  EXPECT_TRUE(RaveluneGlobal::GameStarted);
  EXPECT_TRUE(global->KillText->own_active());
  EXPECT_FALSE(global->UiObject->own_active());
  EXPECT_EQ(kill_text(), "Kill : 0");
  // Without this count the loop below would pass on an empty list.
  ASSERT_EQ(racers().size(), 6u);
  for (Object* r : racers()) EXPECT_TRUE(r->get_component<SplineFollower>()->enabled());
  EXPECT_TRUE(follower()->enabled());
  // The camera needs time to glide to its race position, so it is compared after 1.2 s and within
  // 0.01 rather than exactly.
  world.advance(1.2);
  Object& cam = global->object();
  EXPECT_NEAR(glm::distance(cam.local_position(), global->newCamPos->local_position()), 0.0f, 0.01f);
}

TEST_F(RaceFlowTest, NamesAreStoredAsTypedExceptEmptyOrOneBlank) {
  struct Case {
    const char* typed;
    const char* stored;
  };
  // Two blanks stay as typed: the name is not trimmed, and just the empty string and a single
  // blank are replaced by the default.
  constexpr std::array cases{Case{"", "Player6042"}, Case{" ", "Player6042"}, Case{"  ", "  "}, Case{"Mira", "Mira"}};
  for (const Case& c : cases) {
    global->GetInput(c.typed);
    EXPECT_EQ(world->prefs().get_string("Name"), c.stored) << '"' << c.typed << '"';
    EXPECT_EQ(global->OurPlayerName->get_component<Text>()->text(), c.stored);
  }
}

TEST_F(RaceFlowTest, TheNameCaptionAndLabelsFollowTheStoredName) {
  // Looks the caption up on each call, because reload() replaces the object that carried it.
  auto caption = [&] { return world->find_first<SetNameAsText>()->object().get_component<Text>()->text(); };
  EXPECT_EQ(caption(), "Your Name");
  EXPECT_EQ(global->OurPlayerName->get_component<Text>()->text(), "Player6042");
  // The default is stored here as if typed. The caption must still show its prompt, so it has to
  // compare the stored name with the default and not merely ask whether one exists.
  world->prefs().set_string("Name", "Player6042");
  reload();
  EXPECT_EQ(caption(), "Your Name") << "the default name is no name";
  world->prefs().set_string("Name", "Mira");
  reload();
  EXPECT_EQ(caption(), "Mira");
  EXPECT_EQ(global->OurPlayerName->get_component<Text>()->text(), "Mira");
}

TEST_F(RaceFlowTest, AVeryLongStoredNameIsShownCutToTheNameFieldsLength) {
  std::string name = "R\xC3\xA9";  // 2 characters, the second of two bytes
  // Each round adds one character of three bytes, giving 300,003 bytes in all. A cut that counted
  // bytes instead of characters would show up: 16 bytes would end one byte into the fifth of
  // these.
  for (int i = 0; i < 100000; ++i) name += "\xE2\x82\xAC";
  world->prefs().set_string("Name", name);
  reload();
  // The first 3 bytes are 2 characters and the next 42 are 14, so 45 bytes make the 16 characters
  // that are shown.
  const std::string cut = name.substr(0, 3 + 14 * 3);
  EXPECT_EQ(world->find_first<SetNameAsText>()->object().get_component<Text>()->text(), cut);
  EXPECT_EQ(global->OurPlayerName->get_component<Text>()->text(), cut);
  int tags = 0;
  for (GetNameOnCreated* g : world->find_all<GetNameOnCreated>()) {
    const Text* label = g->object().get_component<Text>();
    // Labels named "PlayerAi" belong to the racers and take names from the list, so they don't
    // follow the stored name.
    if (g->object().name() == "PlayerAi" || label == nullptr) continue;
    EXPECT_EQ(label->text(), cut);
    ++tags;
  }
  EXPECT_GT(tags, 0) << "the player's own name tag was not found";
}

TEST_F(RaceFlowTest, RacersWearNamesFromTheSharedList) {
  const auto list = world->resources().load_text(GetNameOnCreated::kNameList);
  ASSERT_TRUE(list.has_value());
  const auto names = split_lines(*list);
  int labels = 0;
  std::set<std::string> shown;
  for (Text* t : world->find_all<Text>()) {
    if (t->object().name() != "PlayerAi") continue;
    ++labels;
    EXPECT_NE(std::find(names.begin(), names.end(), t->text()), names.end()) << t->text();
    shown.insert(t->text());
  }
  EXPECT_EQ(labels, 6);
  // Two racers may share a name, so the test asks for more than one distinct name and not for six.
  EXPECT_GT(shown.size(), 1u) << "the names are drawn, not all the same";
}

TEST_F(RaceFlowTest, NoRacerIsEverDrawnABlankName) {
  // The shipped list ends in a line feed; with over two hundred names a few thousand draws reach
  // every entry a split could give.
  Random::seed(5);
  for (int i = 0; i < 3000; ++i) {
    Object& label = world->create_object("PlayerAi");
    Text& t = label.add_component<Text>();
    // The text is read with no frame in between, so the name must be set by the time this call
    // returns. The Text is added first so that there is a label to write to.
    label.add_component<GetNameOnCreated>();
    ASSERT_FALSE(t.text().empty()) << "draw " << i;
    // A list with carriage returns before its line feeds would leave one on each name if the split
    // kept it. The check above makes back() valid here.
    ASSERT_NE(t.text().back(), '\r') << "draw " << i;
    world->destroy(label);
  }
}

TEST_F(RaceFlowTest, RiderButtonsLeaveExactlyOneModelAndRedrawTheRing) {
  // Counts the ring's direct children tagged as a rider. The ring keeps two other children, so one
  // model makes three, with the model last at index 2.
  auto models = [&] {
    int n = 0;
    for (std::size_t i = 0; i < ring()->child_count(); ++i)
      n += ring()->child(i)->has_tag("Women") || ring()->child(i)->has_tag("Man") ? 1 : 0;
    return n;
  };
  global->SwitchToWomen();
  // The second press comes before a frame has passed, so a removal that waits for the frame's end
  // must not leave two models behind.
  global->SwitchToWomen();  // twice in one frame
  world.step();
  global->SwitchToWomen();
  world.step();
  EXPECT_EQ(models(), 1);
  EXPECT_EQ(ring()->child_count(), 3u);
  EXPECT_TRUE(ring()->child(2)->has_tag("Women"));
  global->SwitchToMan();
  world.step();
  EXPECT_EQ(models(), 1);
  EXPECT_TRUE(ring()->child(2)->has_tag("Man"));
  const Color drawn = ring()->get_component<MeshRenderer>()->color();
  bool listed = false;
  // The new draw may repeat the old colour, so the test asks only that the ring's colour is in the
  // list.
  for (const Color& c : global->BuoyColor) listed = listed || c == drawn;
  EXPECT_TRUE(listed);
}

TEST(ColorChangerChar, ListsOfOneOrTwoGiveTheirFirstColourAndTheLastIsNeverDrawn) {
  struct Case {
    std::size_t size;
    std::set<int> allowed;
  };
  // The upper bound is one below the last index: a list of 7 gives 0 to 5. A list of 1 has no
  // lower index to fall back on and gives 0.
  const std::array cases{Case{1, {0}}, Case{2, {0}}, Case{3, {0, 1}}, Case{7, {0, 1, 2, 3, 4, 5}}};
  for (const Case& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) seen.insert(ColorChangerChar::draw_index(c.size));
    // Comparing whole sets checks both ways: no index outside the allowed ones turns up, and each
    // allowed one does. With six values, 300 even draws practically never miss one.
    EXPECT_EQ(seen, c.allowed) << c.size;
  }
}

TEST_F(RaceFlowTest, ShortColourListsPaintEveryPartInTheirFirstColour) {
  const Color hair = Color::rgba8(1, 2, 3), clothes = Color::rgba8(4, 5, 6), skin = Color::rgba8(7, 8, 9);
  for (const char* tag : {"Man", "Women"}) {
    const Template& t = world->registry().add_template(std::string("test/") + tag, [&, tag](Object& root) {
      root.set_tag(tag);
      for (int i = 0; i < 5; ++i) {
        // Each part gets a material of its own, so a colour set on one can't appear on another.
        world->create_object("Part", &root)
            .add_component<MeshRenderer>(nullptr, std::make_shared<Material>("m", Color::white()));
      }
      auto& c = root.add_component<ColorChangerChar>();
      // With two entries the draw must give index 0, so red on any part would mean that the last
      // entry was drawn.
      c.HairColor = {hair, Color::red()};
      c.ClothesColor = {clothes};
      c.BodyColor = {skin, Color::red()};
    });
    Object& model = world->instantiate(t);
    auto colour = [&](int i) {
      return model.child(static_cast<std::size_t>(i))->get_component<MeshRenderer>()->color();
    };
    const bool man = std::string(tag) == "Man";
    // The tag decides which child takes which colour. For "Man", children 1 to 3 are skin, clothes
    // and hair, and child 4 stays white. For "Women", children 1 to 4 are clothes, hair, skin and
    // clothes. Child 0 is left alone in both.
    EXPECT_EQ(colour(1), man ? skin : clothes) << tag;
    EXPECT_EQ(colour(2), man ? clothes : hair) << tag;
    EXPECT_EQ(colour(3), man ? hair : skin) << tag;
    EXPECT_EQ(colour(4), man ? Color::white() : clothes) << tag;
    EXPECT_EQ(colour(0), Color::white()) << tag;
  }
}

TEST_F(RaceFlowTest, RiderFiguresWearTheColoursTheirSlotsDrew) {
  for (const char* name : {kWomenTemplate, kManTemplate}) {
    Object* model = world->instantiate(name);
    ASSERT_NE(model, nullptr);
    const auto* paint = model->get_component<RiderPaint>();
    ASSERT_NE(paint, nullptr);
    int painted = 0;
    for (MeshRenderer* part : model->child(0)->components_in_subtree<MeshRenderer>(true)) {
      const RiderPaint::Role role = RiderPaint::role_of(part->object().name());
      if (role == RiderPaint::RoleCount) continue;
      // Maps a role to the index of the model's child that carries the drawn colour; a negative
      // index means that the role has no slot. The figure's own parts sit under child 0 and must
      // match that child's colour.
      const int slot = paint->slot_of[role];
      if (slot < 0) continue;
      EXPECT_EQ(part->color(), model->child(static_cast<std::size_t>(slot))->get_component<MeshRenderer>()->color())
          << name << " " << part->object().name();
      ++painted;
    }
    // Parts without a role or slot are skipped above, so this count keeps the loop from passing
    // with nothing compared.
    EXPECT_GT(painted, 5) << name;
    for (std::size_t i = 1; i <= (model->has_tag("Women") ? 4u : 3u); ++i)
      EXPECT_NE(model->child(i)->get_component<MeshRenderer>(), nullptr) << name << " slot " << i;
  }
}

TEST_F(RaceFlowTest, TheKnockOutZoneCountsEachRacerOnceTwoInOneFrameBoth) {
  start();
  // One copy for the whole test: the first two racers are still alive at the later checks, but
  // their pointers must not be used once the four seconds are over.
  std::vector<Object*> all = racers();
  // Two racers brought into the zone in the same frame.
  for (int i = 0; i < 2; ++i)
    all[static_cast<std::size_t>(i)]->set_position_and_rotation(body->position(), body->rotation());
  world.step(3);
  EXPECT_EQ(RaveluneGlobal::Killed, 2);
  EXPECT_EQ(kill_text(), "Kill : 2");
  for (int i = 0; i < 2; ++i) {
    auto* ai = all[static_cast<std::size_t>(i)]->get_component<AiBehaviour>();
    EXPECT_TRUE(ai->Shooted);
    // A knocked-out racer is handed over to physics, which moves it only while the body is not
    // kinematic.
    EXPECT_FALSE(ai->object().get_component<Rigidbody>()->is_kinematic());
  }
  // Still inside, and inside again: never counted twice.
  all[0]->set_position(body->position());
  world.step(3);
  EXPECT_EQ(RaveluneGlobal::Killed, 2);
  world.advance(4.1);
  EXPECT_EQ(racers().size(), 4u) << "knocked-out racers are gone four seconds later";
}

TEST_F(RaceFlowTest, AfterTheFirstKnockOutTheCounterReadsKillOne) {
  start();
  racers()[3]->set_position_and_rotation(body->position(), body->rotation());
  world.step(3);
  EXPECT_EQ(kill_text(), "Kill : 1");
}

TEST_F(RaceFlowTest, AKnockedOutRacersPendingStepEndsWithoutRollingIt) {
  world.advance(3.0);  // the first random step wakes 4 to 7 s after creation
  Object* racer = racers()[0];
  auto* ai = racer->get_component<AiBehaviour>();
  const float target = ai->CurrentFollowSpeed;
  ai->ShootAndKill();
  const vec3 roll = racer->child(0)->local_angles();
  // The knock-out came at 3 s, so this runs to 6.95 s and covers nearly the whole span in which
  // the step can wake. It also stops short of the four seconds after which the racer is removed,
  // so the pointers stay valid.
  world.advance(3.95);
  EXPECT_EQ(racer->child(0)->local_angles(), roll);
  // A roll would run as a tween on this child, so an unchanged angle alone would not rule out one
  // that had just begun.
  EXPECT_EQ(tweens(world.engine()).tween_count_of(*racer->child(0)), 0);
  EXPECT_FLOAT_EQ(ai->CurrentFollowSpeed, target);
  EXPECT_EQ(racer->get_component<SplineFollower>(), nullptr);
}

TEST_F(RaceFlowTest, RacersRollAndChangeSpeedUntilTheyNeverRideBackwards) {
  start();
  Object* racer = racers()[1];
  auto* ai = racer->get_component<AiBehaviour>();
  // The latest first step comes at 7 s, so 7.1 s is enough for any draw.
  world.advance(7.1);
  // Adds the running tweens to the angle reached, so the check holds whether the roll is still
  // under way or already finished.
  EXPECT_GT(tweens(world.engine()).tween_count_of(*racer->child(0)) + std::abs(racer->child(0)->local_angles().z), 0.0f)
      << "the first random step rolled the rider";
  ai->CurrentFollowSpeed = 2.0f;
  // Three steps of -3 from 2 would end at -7; the lower limit must hold the target above zero.
  for (int i = 0; i < 3; ++i) ai->step_target_speed(-3.0f);
  EXPECT_FLOAT_EQ(ai->CurrentFollowSpeed, AiBehaviour::kMinFollowSpeed);
  const float before = racer->get_component<SplineFollower>()->distance();
  world.step(60);
  auto* f = racer->get_component<SplineFollower>();
  // The follower's actual speed is checked after 60 frames, which give it time to settle on the
  // new target.
  EXPECT_NEAR(f->follow_speed(), AiBehaviour::kMinFollowSpeed, 0.01f);
  EXPECT_GT(f->distance(), before);
}

TEST_F(RaceFlowTest, ThePlaceCountsEveryRacerThatArrivedBeforeThePlayer) {
  struct Case {
    int before;
    const char* text;
  };
  constexpr std::array cases{Case{0, "You Are Number :1"}, Case{1, "You Are Number :2"}, Case{4, "You Are Number :5"}};
  for (const Case& c : cases) {
    // Reloading sets the arrival count back to zero and brings the zone back, so the zone has to
    // be switched off again in each case.
    reload();
    start();
    zone_off();
    std::vector<Object*> all = racers();
    // A racer knocked out on the way never arrives and is not counted.
    all[5]->get_component<AiBehaviour>()->ShootAndKill();
    for (int i = 0; i < c.before; ++i) arrive(*all[static_cast<std::size_t>(i)]);
    arrive(*body);
    EXPECT_TRUE(global->FinishedPos->own_active());
    EXPECT_TRUE(global->mam->own_active());
    EXPECT_EQ(place_text(), c.text);
    EXPECT_EQ(RaveluneGlobal::OurPlayerFinishLvl, c.before + 1);
    // The remaining racers of the first five arrive after the player. With 1 before, the player is
    // second and four follow; the total is 6, five racers and the player, since the sixth was
    // knocked out.
    for (int i = c.before; i < 5; ++i) arrive(*all[static_cast<std::size_t>(i)]);
    EXPECT_EQ(place_text(), c.text) << "later arrivals leave the place alone";
    EXPECT_EQ(RaveluneGlobal::PlayerFinished, 6);
  }
}

TEST_F(RaceFlowTest, EveryPathsFinishFiresOncePerArrivalAndFreezesTheRider) {
  start();
  zone_off();
  int expected = 0;
  for (Object* r : racers()) {
    arrive(*r);
    EXPECT_EQ(RaveluneGlobal::PlayerFinished, ++expected) << r->name();
    // Arriving sets the same flag as a knock-out, so Shooted alone doesn't tell the two apart.
    EXPECT_TRUE(r->get_component<AiBehaviour>()->Shooted);
  }
  arrive(*body);
  EXPECT_EQ(RaveluneGlobal::PlayerFinished, ++expected);
  EXPECT_TRUE(pc->Outside);
  world.advance(1.0);
  EXPECT_EQ(RaveluneGlobal::PlayerFinished, expected) << "no arrival counts twice";
  Object* first = racers()[0];
  // The timing is tight. At 60 frames a second the six later arrivals take 24 frames, or 0.4 s, so
  // the first racer is about 1.4 s past its finish here, just under the 1.5 s. Longer arrivals
  // would break this check.
  EXPECT_FALSE(first->get_component<Rigidbody>()->is_kinematic());
  world.advance(1.0);
  EXPECT_TRUE(first->get_component<Rigidbody>()->is_kinematic()) << "frozen 1.5 s after the finish";
  const vec3 frozen = first->position();
  world.step(10);
  EXPECT_EQ(first->position(), frozen);
}

TEST_F(RaceFlowTest, ThePreviousPlaceOutlivesANewRaceUntilThePlayerFinishesAgain) {
  start();
  arrive(*racers()[0]);
  arrive(*body);
  ASSERT_EQ(RaveluneGlobal::OurPlayerFinishLvl, 2);
  reload();
  // The place is kept across the reload while the counters for the race itself start again from
  // zero.
  EXPECT_EQ(RaveluneGlobal::OurPlayerFinishLvl, 2);
  EXPECT_EQ(RaveluneGlobal::PlayerFinished, 0);
  EXPECT_EQ(RaveluneGlobal::Killed, 0);
  EXPECT_FALSE(RaveluneGlobal::GameStarted);
}

TEST_F(RaceFlowTest, ContinueLoadsTheRaceOverCardWhichRacesAgainOrGoesHome) {
  start();
  arrive(*body);
  world.advance(0.3);
  global->mm();
  world.step();
  ASSERT_EQ(world->active_scene_name(), "SampleScene");
  // A set, so the order in which the buttons are found doesn't matter.
  std::set<std::string> operations;
  for (Button* b : world->find_all<Button>()) operations.insert(b->operation());
  EXPECT_EQ(operations, (std::set<std::string>{"RaceAgain", "ClickBackToHomeButton"}));
  for (Button* b : world->find_all<Button>()) {
    // The loop goes on to the remaining buttons after the click, so it relies on the scene
    // changing in the step below and not inside click().
    if (b->operation() == "RaceAgain") b->click();
  }
  world.step();
  EXPECT_EQ(world->active_scene_name(), "RaveluneScene");
}

}  // namespace
}  // namespace pb::slide

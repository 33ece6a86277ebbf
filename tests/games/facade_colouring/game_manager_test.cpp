// The level's flag dance: faces in order, level completion, the sound once, the next scene, the
// level number, and no rolling before the start and the camera glide.
#include "games/facade_colouring/game_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/host/host.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"
#include "games/facade_colouring/dead_end_watch.h"
#include "games/facade_colouring/facade_colouring.h"
#include "games/facade_colouring/house.h"
#include "games/facade_colouring/paint_pool.h"
#include "games/facade_colouring/roller_motion.h"
#include "tests/support/test_world.h"

namespace pb::facade {
namespace {

// Drives the facade-colouring level through its real scene in a test world, stepping simulated
// time and checking flags, objects, prefs and sounds. Most tests share a fixture: play() parses a
// house from text, builds it as a scene and keeps pointers to its GameManager and House, then
// GameStart() and about 1.5 s of time bring the camera into place before anything can roll. A face
// is finished either by destroying its markers outright or by a real roll from key or touch input,
// and the waits that follow cover completion, the turn of the house and the arrival of the next
// roller. The last two tests do without the fixture and load levels by scene name through the
// registry, one of them from a damaged file.
constexpr const char* kOneFace = "face\n#####\n#S..#\n#####\n";
// Three faces, the starts of faces 2 and 3 at the same place from the centre.
constexpr const char* kThreeFaces =
    "face\n####\n#S.#\n####\n"
    "face\n#####\n#.S.#\n#####\n"
    "face\n#####\n#.S##\n#####\n";

// 44100 * 3 samples at 44100 a second make a three-second clip. That is long enough to be still
// playing when a test looks about a second after the face was painted.
std::shared_ptr<AudioClip> tone(const char* name) {
  return std::make_shared<AudioClip>(name, std::vector<std::int16_t>(44100 * 3, 1000), 1, 44100);
}

// Googletest builds a new fixture for each test, so the world and its prefs do not carry over from
// one test to the next. A test calls play() first, since gm and house are null until then.
class GameManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::install_systems(world.engine(), true);
    register_facade_colouring(world->registry());
  }

  // The parsed layout is captured by value, so the scene's builder still has it after this
  // function returns. A failed ASSERT here leaves only play(), not the calling test. The clips are
  // set on this GameManager after the load, so one found after a scene change needs its own if a
  // test is to compare them.
  void play(const char* house_text, const std::string& scene = "Level 7") {
    std::vector<LayoutError> errors;
    auto layout = parse_house(house_text, "test", errors);
    ASSERT_TRUE(layout) << (errors.empty() ? "" : errors[0].message);
    world.load(scene, [layout](Engine& e) { build_level(e, *layout); });
    gm = world->find_first<GameManager>();
    house = world->find_first<House>();
    ASSERT_NE(gm, nullptr);
    ASSERT_NE(house, nullptr);
    gm->faceComplete = tone("face");
    gm->levelComplete = tone("level");
  }

  // Paints the face at once: every marker of it goes, as the roller's passing would do.
  void paint_current_face() {
    // The lookup finds the markers of the face in play and not those of faces still hidden, so one
    // call finishes one face. The game notices in the frames that follow, which is why callers
    // advance time before checking.
    for (Object* marker : world->find_all_with_tag("Complete")) destroy(*marker);
  }

  [[nodiscard]] bool face_shown(const Ref<Object>& face) const { return face && face->own_active(); }

  test::TestWorld world;
  // Both point into the scene play() loaded. After Next() or RestartLevel() and a step they are
  // out of date, and a test has to look up the new scene's objects.
  GameManager* gm = nullptr;
  House* house = nullptr;
};

TEST_F(GameManagerTest, FreshInstallShowsLevelZeroAndNextCountsIt) {
  play(kOneFace);
  world.step();
  // No "Level" is stored yet, so the label starts from 0; Next() then stores 1, and the new
  // scene's label reads it back.
  EXPECT_EQ(gm->levelText->text(), "LEVEL 0");
  gm->Next();
  world.step();
  EXPECT_EQ(world->prefs().get_int("Level"), 1);
  EXPECT_NE(world->active_scene_name(), "Level 7");
  // The scene has changed, so the new manager is fetched rather than reading through gm.
  auto* next = world->find_first<GameManager>();
  ASSERT_NE(next, nullptr);
  world.step();
  EXPECT_EQ(next->levelText->text(), "LEVEL 1");
}

TEST_F(GameManagerTest, OneFaceHouseCompletesOnceItsMarkersAreGone) {
  play(kOneFace);
  gm->GameStart();
  // Longer than the camera glide that GameStart() begins; play is open once it has ended.
  world.advance(1.5);
  ASSERT_FALSE(gm->gameOver->own_active());
  paint_current_face();
  world.advance(1.2);
  EXPECT_TRUE(gm->gameOverCheck);
  EXPECT_TRUE(gm->gameOver->own_active());
  EXPECT_TRUE(gm->gameOverConfetti->own_active());
  EXPECT_EQ(world->find_with_tag("Player"), nullptr);
  EXPECT_EQ(gm->activeSceneName, "Level 7");
  // With a single face there is nothing to turn to, so the face number stays at 1 through
  // completion.
  EXPECT_EQ(house->currentFace, 1);
}

TEST_F(GameManagerTest, ThreeFaceHousePlaysFacesOneToThreeAndNeverAFourth) {
  play(kThreeFaces);
  EXPECT_FALSE(gm->face4);
  EXPECT_TRUE(face_shown(gm->face1));
  EXPECT_FALSE(face_shown(gm->face2));
  gm->GameStart();
  world.advance(1.5);
  for (int face = 2; face <= 3; ++face) {
    SCOPED_TRACE(face);
    paint_current_face();
    // Late enough for the turn to have begun and early enough that the next roller, due 2 s after
    // the change, is not there yet. The 2.5 s further down brings the total to 3.3 s, past that
    // arrival.
    world.advance(0.8);
    EXPECT_EQ(house->currentFace, face);
    EXPECT_TRUE(house->locked);
    EXPECT_TRUE(face_shown(face == 2 ? gm->face2 : gm->face3));
    EXPECT_TRUE(face_shown(gm->face1)) << "a finished face stays, painted";
    EXPECT_EQ(face_shown(gm->face3), face == 3) << "a face to come waits hidden";
    EXPECT_EQ(world->find_with_tag("Player"), nullptr) << "the old roller is gone";
    EXPECT_FALSE(gm->gameOver->own_active());
    world.advance(2.5);
    Object* roller = world->find_with_tag("Player");
    ASSERT_NE(roller, nullptr) << "a new roller 2 s after the change";
    EXPECT_NEAR(glm::distance(roller->position(), gm->spawnPosition->position()), 0.0f, 1e-4f);
    // A quaternion and its negative are the same rotation, hence the absolute value. The dot
    // product is the cosine of half the angle between the two, so 0.99 allows about 16 degrees.
    // The target fields are numbered by the face being left: face 2 is compared with
    // face1Position, face 3 with face2Position.
    EXPECT_GT(std::abs(glm::dot(house->object().rotation(),
                                quat_from_euler(face == 2 ? house->face1Position : house->face2Position))),
              0.99f);
  }
  // This flag is already up while the last face is still unpainted. It is gameOver being active
  // that tells the level is finished.
  EXPECT_TRUE(gm->gameOverCheck) << "the last face reached arms the completion";
  paint_current_face();
  world.advance(1.2);
  EXPECT_TRUE(gm->gameOver->own_active());
  EXPECT_EQ(house->currentFace, 3);
  EXPECT_EQ(world->find_with_tag("Player"), nullptr);
}

TEST_F(GameManagerTest, LevelCompleteSoundPlaysOnceWhileTheCheckRepeats) {
  play(kOneFace);
  AudioSource* source = gm->object().get_component<AudioSource>();
  ASSERT_NE(source, nullptr);
  world->prefs().set_int("Sound", 1);
  gm->GameStart();
  world.advance(1.5);
  paint_current_face();
  int starts = 0;
  float last = 0.0f;
  bool was_playing = false;
  for (int frame = 0; frame < 180; ++frame) {
    world.step();
    const bool level_sound = source->clip() == gm->levelComplete && source->is_playing();
    // A start is either silence turning into the level clip or the play position jumping back
    // while it plays. Without the second test, a clip restarted in mid-play would pass as one long
    // sound.
    if (level_sound && (!was_playing || source->time() < last)) ++starts;
    was_playing = level_sound;
    last = source->time();
  }
  EXPECT_GT(gm->game_over_sound_count(), 10) << "the completion sequence repeats every frame";
  EXPECT_EQ(starts, 1);
  EXPECT_FALSE(source->mute());
}

TEST_F(GameManagerTest, SoundOffMutesTheLevelSource) {
  play(kOneFace);
  gm->soundTog->set_is_on(false);
  gm->GameStart();
  world.advance(1.5);
  // The default of 1 makes a missing key fail here: the toggle must really have stored 0.
  EXPECT_EQ(world->prefs().get_int("Sound", 1), 0);
  paint_current_face();
  world.advance(1.2);
  EXPECT_TRUE(gm->object().get_component<AudioSource>()->mute());
}

// One switch for the whole level, on until turned off: a fresh install (no "Sound" stored) hears
// the level-complete sound as well as the music (the complete sound was silent there while the
// toggle showed on), and off silences the music, every effect and the buttons' click.
TEST_F(GameManagerTest, TheSoundSwitchGovernsEverySoundOfTheLevel) {
  // One row per state of the stored setting, with what the player should hear. The rows run in one
  // world, so prefs last from row to row while play() loads a new scene for each.
  struct Case {
    const char* name;
    int stored;  // -1: nothing stored
    bool on;
  };
  for (const Case& c : {Case{"fresh install", -1, true}, Case{"on", 1, true}, Case{"off", 0, false}}) {
    SCOPED_TRACE(c.name);
    if (c.stored >= 0) world->prefs().set_int("Sound", c.stored);
    play(kOneFace);
    world.step();
    EXPECT_EQ(gm->soundTog->is_on(), c.on);
    AudioSource* level = gm->object().get_component<AudioSource>();
    gm->GameStart();
    world.advance(1.5);
    paint_current_face();
    world.advance(1.2);
    ASSERT_TRUE(gm->gameOver->own_active());
    // The clip must be the level's, playing and unmuted all at once to count as heard; with the
    // switch off, the whole condition has to come out false.
    EXPECT_EQ(level->clip() == gm->levelComplete && level->is_playing() && !level->mute(), c.on);
    for (const char* name : {"LevelFeel/Music", "LevelFeel/Rolling", "LevelFeel/Bumps"}) {
      EXPECT_EQ(world->find(name)->get_component<AudioSource>()->mute(), !c.on) << name;
    }
    EXPECT_EQ(world->system<UiSystem>()->click_volume() > 0.0f, c.on);
    // Leaves nothing stored for the next row, so each one starts from its own setting alone.
    world->prefs().delete_key("Sound");
  }
}

TEST_F(GameManagerTest, SceneChooseNeverPicksTheSceneJustPlayed) {
  play(kOneFace, "Level 5");
  // SceneChoose() is called here without finishing a level, so the scene just played is named by
  // hand.
  gm->activeSceneName = "Level 5";
  std::set<std::string> seen;
  for (std::uint64_t seed = 0; seed < 400; ++seed) {
    // Reseeding before each draw makes the 400 picks the same on every run, so a failure can be
    // repeated.
    Random::seed(seed);
    gm->SceneChoose();
    seen.insert(gm->next_scene_name());
  }
  EXPECT_EQ(seen.count("Level 5"), 0u);
  // Seventeen levels less the one just played. Checking levels 1 and 17 by name covers both ends
  // of the range, where an off-by-one in the draw would show.
  EXPECT_EQ(seen.size(), 16u) << "every other level can come next";
  EXPECT_TRUE(seen.count("Level 1") && seen.count("Level 17"));
}

TEST_F(GameManagerTest, RollerWaitsForTheStartAndTheGlide) {
  play(kOneFace);
  Object* roller = world->find_with_tag("Player");
  ASSERT_NE(roller, nullptr);
  const vec3 start = roller->position();
  Object* cam = world->find_with_tag("MainCamera");
  const vec3 cam_start = cam->position();
  Input& in = *world->system<Input>();
  // The key is held for two frames and released in a third, so the game has whole frames in which
  // to see the press.
  auto press_right = [&] {
    in.key_down(Key::Right);
    world.step(2);
    in.key_up(Key::Right);
    world.step();
  };
  press_right();
  world.advance(1.0);
  EXPECT_EQ(roller->position(), start) << "no rolling on the start menu";
  EXPECT_EQ(cam->position(), cam_start);
  EXPECT_TRUE(world->find_all_with_tag("Trail").empty());
  gm->GameStart();
  EXPECT_FALSE(gm->menu->own_active());
  // Ten frames are a sixth of a second, and the three of press_right() bring it to about 0.22 s,
  // so the key goes down while the camera is still gliding.
  world.step(10);
  EXPECT_TRUE(gm->camerPos);
  press_right();
  EXPECT_EQ(roller->position(), start) << "no rolling during the camera glide";
  world.advance(1.0);
  EXPECT_FALSE(gm->camerPos);
  EXPECT_TRUE(gm->gameStarted);
  // The glide need not land exactly: less than a tenth of the starting distance may remain.
  EXPECT_LT(glm::distance(cam->position(), GameManager::kCameraFront),
            glm::distance(cam_start, GameManager::kCameraFront) * 0.1f);
  press_right();
  world.step(10);
  EXPECT_GT(roller->position().x, start.x) << "after the glide the roller rolls";
}

// The first roll up (or down) from the start strands the far side of this yard.
constexpr const char* kDeadEndYard = "face\n#######\n#..#..#\n#....##\n##.S..#\n#....##\n#.#...#\n#######\n";

TEST_F(GameManagerTest, PlayControlsShowOnlyWhileTheyWork) {
  play(kOneFace);
  world.step();
  EXPECT_FALSE(gm->hud->effective_active()) << "no dead gear under the start menu";
  gm->GameStart();
  world.advance(1.5);
  EXPECT_TRUE(gm->hud->effective_active());
  // The panel is opened and closed before the face is finished, so the level ends from ordinary
  // play rather than with the settings still up.
  gm->SettingsPressed();
  EXPECT_TRUE(gm->settingsMenu->own_active());
  gm->BackPressed();
  paint_current_face();
  world.advance(1.2);
  ASSERT_TRUE(gm->gameOver->own_active());
  EXPECT_FALSE(gm->hud->effective_active()) << "nor under the level-complete card";
}

TEST_F(GameManagerTest, ASwipeOnAPanelNeverRollsTheRollerBehindIt) {
  play(kOneFace);
  gm->GameStart();
  world.advance(1.5);
  Object* roller = world->find_with_tag("Player");
  ASSERT_NE(roller, nullptr);
  const vec3 start = roller->position();
  Input& in = *world->system<Input>();
  const vec2 middle = world->system<UiSystem>()->screen_size() * 0.5f;
  // Down, move and up each fall in a frame of their own, as a finger's would; the half second
  // after lets a roll finish. The same gesture serves both halves of the test, so what differs is
  // whether the panel is open.
  auto swipe_right = [&] {
    in.touch_down(0, middle);
    world.step();
    in.touch_move(0, middle + vec2(80.0f, 0.0f));
    world.step();
    in.touch_up(0, middle + vec2(80.0f, 0.0f));
    world.advance(0.5);
  };
  gm->SettingsPressed();
  world.step();
  swipe_right();
  EXPECT_EQ(roller->position(), start) << "the swipe belonged to the settings panel";
  gm->BackPressed();
  world.step();
  swipe_right();
  // The start is the first of three cells in a row, so a full roll moves it 2 units. Asking for
  // more than 1.5 rules out a roller that merely started or stopped after one cell.
  EXPECT_GT(roller->position().x, start.x + 1.5f) << "on the play area the same swipe rolls";
}

TEST_F(GameManagerTest, TheNextFacesRollerArrivesIdleWhateverWasSwipedBefore) {
  play(kThreeFaces);
  gm->GameStart();
  world.advance(1.5);
  Input& in = *world->system<Input>();
  const vec2 middle = world->system<UiSystem>()->screen_size() * 0.5f;
  in.touch_down(0, middle);
  world.step();
  in.touch_move(0, middle + vec2(80.0f, 0.0f));
  world.step();
  in.touch_up(0, middle + vec2(80.0f, 0.0f));
  // Face 1 has two cells, the start and its right neighbour, so this single swipe finishes it.
  world.advance(3.0);  // the right roll paints face 1; the house turns; face 2's roller comes
  ASSERT_EQ(house->currentFace, 2);
  Object* roller = world->find_with_tag("Player");
  ASSERT_NE(roller, nullptr);
  EXPECT_NEAR(glm::distance(roller->position(), gm->spawnPosition->position()), 0.0f, 1e-4f);
  // The roller carries more than one motion component or may do so, and a direction left over in
  // any of them would send it off by itself.
  for (const RollerMotion* m : roller->get_components<RollerMotion>()) {
    EXPECT_FALSE(m->started || m->up || m->down || m->left || m->right) << "no direction given yet";
    EXPECT_FALSE(m->moving);
  }
  EXPECT_EQ(world->find_all_with_tag("Player").size(), 1u);
}

TEST_F(GameManagerTest, BackKeyClosesTheSettingsPanelThenGoesHome) {
  int went_home = 0;
  // The handler only counts, so the test can tell a press that the panel took from one that fell
  // through to the default.
  world->registry().set_back_default([&](Engine&) { ++went_home; });
  play(kOneFace);
  gm->GameStart();
  world.advance(1.5);
  gm->SettingsPressed();
  world.step();
  world->press_back();
  world.step();
  EXPECT_FALSE(gm->settingsMenu->own_active());
  EXPECT_EQ(went_home, 0) << "the first press only closes the panel";
  world->press_back();
  world.step();
  EXPECT_EQ(went_home, 1) << "in play, back goes home";
}

TEST_F(GameManagerTest, RestartReloadsTheLevelAsEnteredAndKeepsTheCount) {
  play(kThreeFaces, "Level 9");
  // Unlike Next(), a restart must leave this count alone; 4 differs from both the unset 0 and a
  // first increment.
  world->prefs().set_int("Level", 4);
  gm->GameStart();
  world.advance(1.5);
  paint_current_face();
  world.advance(1.0);
  ASSERT_EQ(house->currentFace, 2);
  gm->RestartLevel();
  world.step();
  EXPECT_EQ(world->active_scene_name(), "Level 9");
  auto* fresh = world->find_first<GameManager>();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(world->find_first<House>()->currentFace, 1);
  EXPECT_TRUE(fresh->menu->own_active()) << "from its start menu, as it was entered";
  EXPECT_EQ(world->prefs().get_int("Level"), 4);
  // The start and the one open cell beside it. Markers of the hidden faces are not found, so they
  // do not add to the count.
  EXPECT_EQ(world->find_all_with_tag("Complete").size(), 2u) << "face 1's cells are unpainted again";
}

TEST_F(GameManagerTest, EnteringADeadEndShowsTheHintUntilRestart) {
  play(kDeadEndYard);
  auto* watch = world->find_first<DeadEndWatch>();
  ASSERT_NE(watch, nullptr);
  Input& in = *world->system<Input>();
  auto roll = [&](Key key) {
    in.key_down(key);
    world.step();
    in.key_up(key);
    world.advance(1.0);
  };
  gm->GameStart();
  world.advance(1.5);
  const Object* hint = watch->hint.get();
  ASSERT_NE(hint, nullptr);
  // Left stops at the left end of the start's row, from where a roll right still crosses to the
  // row's far cell.
  roll(Key::Left);
  EXPECT_FALSE(watch->stuck()) << "left keeps every cell in reach";
  EXPECT_FALSE(hint->effective_active());
  const vec3 house_at = house->object().position();
  // Capturing starts after the harmless roll, so the message found below was logged by the fatal
  // one.
  LogCapture log;
  // Up leaves the start's row. Every cell of that row that can be entered from above or below is
  // open on both of those sides, so no later roll stops in it, and its rightmost cell can no
  // longer be reached.
  roll(Key::Up);
  EXPECT_TRUE(watch->stuck()) << "left then up strands the far side";
  EXPECT_TRUE(hint->effective_active());
  EXPECT_TRUE(log.contains("No way left"));
  EXPECT_EQ(house->object().position(), house_at) << "the shake is over and the house back in place";
  gm->RestartLevel();
  world.step();
  auto* fresh = world->find_first<DeadEndWatch>();
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(fresh->stuck());
  EXPECT_FALSE(fresh->hint->effective_active());
}

// Every cell is in reach from the start; rolling right first strands the corner at the top left.
constexpr const char* kFatalRight = "face\n######\n#.####\n#..#.#\n#.S..#\n###..#\n######\n";

TEST_F(GameManagerTest, TheDeadEndShakeMovesTheViewNeverTheHousePaintOrRoller) {
  // The shake must end cleanly at coarse frame times too, where few frames fall inside it and the
  // last one can overshoot its end.
  for (const float dt : {1.0f / 60.0f, 1.0f / 20.0f, 1.0f / 12.0f}) {
    SCOPED_TRACE(dt);
    play(kFatalRight);
    auto* watch = world->find_first<DeadEndWatch>();
    Object* cam = world->find_with_tag("MainCamera");
    ASSERT_TRUE(watch && cam);
    gm->GameStart();
    // Turns 1.5 s into a number of frames, about 90, 30 and 18 for the three frame times, so the
    // glide gets the same time at each.
    world.engine().step(static_cast<int>(1.5f / dt), dt);
    Input& in = *world->system<Input>();
    in.key_down(Key::Right);
    world.engine().step(1, dt);
    in.key_up(Key::Right);
    // Stepping one frame at a time stops on the very frame the dead end is noticed, so the
    // positions taken next are those at the start of the shake. The limit of 200 keeps a roll that
    // never gets stuck from looping for ever.
    for (int i = 0; i < 200 && !watch->stuck(); ++i) world.engine().step(1, dt);
    ASSERT_TRUE(watch->stuck()) << "the roll right is fatal";
    const vec3 house_at = house->object().position();
    const vec3 view_at = cam->position();
    const std::vector<Object*> paint = world->find_all_with_tag("Trail");
    ASSERT_FALSE(paint.empty());
    const vec3 last_piece_at = paint.back()->position();
    int view_moved = 0;
    // Runs 0.2 s past the shake, so the view has time to come to rest before it is compared
    // exactly with where it began.
    for (float t = 0.0f; t < DeadEndWatch::kShakeSeconds + 0.2f; t += dt) {
      world.engine().step(1, dt);
      EXPECT_EQ(house->object().position(), house_at) << "the house stays put";
      EXPECT_EQ(paint.back()->position(), last_piece_at) << "and so does its paint";
      view_moved += cam->position() != view_at ? 1 : 0;
    }
    EXPECT_GT(view_moved, 0) << "the view shakes";
    EXPECT_EQ(cam->position(), view_at) << "and comes back to rest";
    Object* roller = world->find_with_tag("Player");
    ASSERT_NE(roller, nullptr);
    // In the face's own space the house's position and turn drop out. The yard is 6 by 6 with its
    // centre at (3, 3); the roll ends in column 4, row 3, counted from 0 at the top left, whose
    // centre is (4.5, 3.5). That gives x = 4.5 - 3 = 1.5 and z = 3 - 3.5 = -0.5, with z growing
    // towards the top row.
    const vec3 local = gm->face1->world_to_local(roller->position());
    EXPECT_NEAR(local.x, 1.5f, 1e-4f) << "on the last cell's centre";
    EXPECT_NEAR(local.z, -0.5f, 1e-4f);
  }
}

TEST_F(GameManagerTest, PaintPiecesAreReusedFromFaceToFace) {
  play(kThreeFaces);
  auto* pool = world->find_first<PaintPool>();
  ASSERT_NE(pool, nullptr);
  Input& in = *world->system<Input>();
  gm->GameStart();
  world.advance(1.5);
  in.key_down(Key::Right);
  world.step();
  in.key_up(Key::Right);
  world.advance(0.2);
  ASSERT_GT(pool->in_use(), 0u);
  // Counted with paint already laid, so the pieces made for this face are in the baseline. Making
  // a fresh set for the next face would push the later count up.
  const std::size_t objects = world->object_count();
  world.advance(3.0);  // the face is done (one roll paints it), the house turns, a roller comes
  ASSERT_EQ(house->currentFace, 2);
  EXPECT_EQ(pool->in_use(), 0u);
  EXPECT_TRUE(world->find_all_with_tag("Trail").empty());
  EXPECT_LE(world->object_count(), objects + 8) << "only the new roller is made, no new paint";
}

TEST(LevelFiles, ADamagedFileIsAnErrorCardNotAPlayableHouse) {
  test::TempDir assets;
  std::filesystem::create_directories(assets.path() / "facade");
  ASSERT_TRUE(Resources::write_file(assets.path() / "facade" / "level04.txt", "face\n####\n#S.#\n###\n"));
  const char* before = std::getenv("PLAYBOX_ASSETS_DIR");
  // Copied at once, because a later setenv may invalidate the pointer getenv returned.
  const std::string kept = before != nullptr ? before : "";
  ::setenv("PLAYBOX_ASSETS_DIR", assets.path().c_str(), 1);
  {
    test::TestWorld world;
    host::install_systems(world.engine(), true);
    register_facade_colouring(world->registry());
    LogCapture log;
    ASSERT_TRUE(world->load_scene_now("Level 4"));
    world.advance(2.0);
    EXPECT_EQ(world->find_first<GameManager>(), nullptr);
    EXPECT_EQ(world->find_with_tag("Player"), nullptr);
    EXPECT_TRUE(log.contains("Level 4 cannot be played")) << "named in the log";
    EXPECT_TRUE(log.contains("facade/level04.txt:4"));
    std::string shown;
    // All texts are joined, so the checks do not depend on which label carries which part of the
    // message.
    for (const Text* t : world->find_all<Text>()) shown += t->text() + "\n";
    EXPECT_NE(shown.find("Level 4 cannot be played"), std::string::npos) << shown;
    EXPECT_NE(shown.find("line 4"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("LEVEL COMPLETE"), std::string::npos);
    EXPECT_NE(world->find("Canvas/LevelError/Card/BackToHomeButton"), nullptr) << "and the way home";
  }
  // A variable that was unset is removed again rather than set to an empty string, which other
  // code could tell apart.
  if (before != nullptr) {
    ::setenv("PLAYBOX_ASSETS_DIR", kept.c_str(), 1);
  } else {
    ::unsetenv("PLAYBOX_ASSETS_DIR");
  }
}

TEST(LevelFiles, EveryLevelSceneBuildsWithItsFacesAndOneRollerOnTheStart) {
  test::TestWorld world;
  host::install_systems(world.engine(), true);
  register_facade_colouring(world->registry());
  // One world goes through all the levels, so the counts below also show that nothing of the level
  // before is left behind.
  for (int n = 1; n <= kLevelCount; ++n) {
    SCOPED_TRACE(n);
    // The file is read a second time on its own, to give the built scene something to be compared
    // with.
    const HouseLayout layout = *load_level_house(world.engine(), n);
    ASSERT_TRUE(world->load_scene_now("Level " + std::to_string(n)));
    House* house = world->find_first<House>();
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(house->faces, static_cast<int>(layout.faces.size()));
    EXPECT_EQ(world->find_all_with_tag("Player").size(), 1u);
    EXPECT_EQ(static_cast<int>(world->find_all_with_tag("Complete").size()), layout.faces[0].paint_cell_count())
        << "only the first face's markers are live";
  }
}

}  // namespace
}  // namespace pb::facade

// The level's flag dance: faces in order, level completion, the sound once, the next scene, the
// level number, and no rolling before the start and the camera glide.
#include "games/facade_colouring/game_manager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/host/host.h"
#include "engine/input/input.h"
#include "games/facade_colouring/facade_colouring.h"
#include "games/facade_colouring/house.h"
#include "tests/support/test_world.h"

namespace pb::facade {
namespace {

constexpr const char* kOneFace = "face\n#####\n#S..#\n#####\n";
// Three faces, the starts of faces 2 and 3 at the same place from the centre.
constexpr const char* kThreeFaces =
    "face\n####\n#S.#\n####\n"
    "face\n#####\n#.S.#\n#####\n"
    "face\n#####\n#.S##\n#####\n";

std::shared_ptr<AudioClip> tone(const char* name) {
  return std::make_shared<AudioClip>(name, std::vector<std::int16_t>(44100 * 3, 1000), 1, 44100);
}

class GameManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::install_systems(world.engine(), true);
    register_facade_colouring(world->registry());
  }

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
    for (Object* marker : world->find_all_with_tag("Complete")) destroy(*marker);
  }

  [[nodiscard]] bool face_shown(const Ref<Object>& face) const { return face && face->own_active(); }

  test::TestWorld world;
  GameManager* gm = nullptr;
  House* house = nullptr;
};

TEST_F(GameManagerTest, FreshInstallShowsLevelZeroAndNextCountsIt) {
  play(kOneFace);
  world.step();
  EXPECT_EQ(gm->levelText->text(), "LEVEL 0");
  gm->Next();
  world.step();
  EXPECT_EQ(world->prefs().get_int("Level"), 1);
  EXPECT_NE(world->active_scene_name(), "Level 7");
  auto* next = world->find_first<GameManager>();
  ASSERT_NE(next, nullptr);
  world.step();
  EXPECT_EQ(next->levelText->text(), "LEVEL 1");
}

TEST_F(GameManagerTest, OneFaceHouseCompletesOnceItsMarkersAreGone) {
  play(kOneFace);
  gm->GameStart();
  world.advance(1.5);
  ASSERT_FALSE(gm->gameOver->own_active());
  paint_current_face();
  world.advance(1.2);
  EXPECT_TRUE(gm->gameOverCheck);
  EXPECT_TRUE(gm->gameOver->own_active());
  EXPECT_TRUE(gm->gameOverConfetti->own_active());
  EXPECT_EQ(world->find_with_tag("Player"), nullptr);
  EXPECT_EQ(gm->activeSceneName, "Level 7");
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
    world.advance(0.8);
    EXPECT_EQ(house->currentFace, face);
    EXPECT_TRUE(house->locked);
    EXPECT_TRUE(face_shown(face == 2 ? gm->face2 : gm->face3));
    EXPECT_FALSE(face_shown(gm->face1));
    EXPECT_EQ(world->find_with_tag("Player"), nullptr) << "the old roller is gone";
    EXPECT_FALSE(gm->gameOver->own_active());
    world.advance(2.5);
    Object* roller = world->find_with_tag("Player");
    ASSERT_NE(roller, nullptr) << "a new roller 2 s after the change";
    EXPECT_NEAR(glm::distance(roller->position(), gm->spawnPosition->position()), 0.0f, 1e-4f);
    EXPECT_GT(std::abs(glm::dot(house->object().rotation(),
                                quat_from_euler(face == 2 ? house->face1Position : house->face2Position))),
              0.99f);
  }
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
  EXPECT_EQ(world->prefs().get_int("Sound", 1), 0);
  paint_current_face();
  world.advance(1.2);
  EXPECT_TRUE(gm->object().get_component<AudioSource>()->mute());
}

TEST_F(GameManagerTest, SceneChooseNeverPicksTheSceneJustPlayed) {
  play(kOneFace, "Level 5");
  gm->activeSceneName = "Level 5";
  std::set<std::string> seen;
  for (std::uint64_t seed = 0; seed < 400; ++seed) {
    Random::seed(seed);
    gm->SceneChoose();
    seen.insert(gm->next_scene_name());
  }
  EXPECT_EQ(seen.count("Level 5"), 0u);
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
  world.step(10);
  EXPECT_TRUE(gm->camerPos);
  press_right();
  EXPECT_EQ(roller->position(), start) << "no rolling during the camera glide";
  world.advance(1.0);
  EXPECT_FALSE(gm->camerPos);
  EXPECT_TRUE(gm->gameStarted);
  EXPECT_LT(glm::distance(cam->position(), GameManager::kCameraFront),
            glm::distance(cam_start, GameManager::kCameraFront) * 0.1f);
  press_right();
  world.step(10);
  EXPECT_GT(roller->position().x, start.x) << "after the glide the roller rolls";
}

TEST(LevelFiles, EveryLevelSceneBuildsWithItsFacesAndOneRollerOnTheStart) {
  test::TestWorld world;
  host::install_systems(world.engine(), true);
  register_facade_colouring(world->registry());
  for (int n = 1; n <= kLevelCount; ++n) {
    SCOPED_TRACE(n);
    const HouseLayout layout = *load_level_house(n);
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

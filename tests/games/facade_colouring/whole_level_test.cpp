// Every shipped level played in its real scene with the solver's moves, as a player with the
// arrow keys would, at steady and uneven frame rates: each face is painted, every roll ends on the
// cell the solver expects (on its centre), the house turns, the next roller comes, and the level
// ends on its complete panel. This proves the scenes match the house files the solver reads and
// that the roll does not depend on the frame time.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>
#include <string>

#include "engine/host/host.h"
#include "engine/input/input.h"
#include "games/facade_colouring/facade_colouring.h"
#include "games/facade_colouring/game_manager.h"
#include "games/facade_colouring/house.h"
#include "games/facade_colouring/move.h"
#include "tests/support/test_world.h"

namespace pb::facade {
namespace {

Key key_for(Direction d) {
  switch (d) {
    case Direction::Up:
      return Key::Up;
    case Direction::Down:
      return Key::Down;
    case Direction::Left:
      return Key::Left;
    case Direction::Right:
      return Key::Right;
  }
  return Key::Up;
}

struct Pacing {
  const char* name;
  float steady;     // seconds a frame, or 0 for jitter
  float low, high;  // jitter range
};

void PrintTo(const Pacing& p, std::ostream* os) { *os << p.name; }

// Frame times: steady, or drawn between low and high from a fixed seed.
class Frames {
 public:
  explicit Frames(const Pacing& p) : pacing_(p) {}
  float next() {
    if (pacing_.steady > 0.0f) return pacing_.steady;
    return std::uniform_real_distribution<float>(pacing_.low, pacing_.high)(random_);
  }

 private:
  Pacing pacing_;
  std::mt19937 random_{15};
};

class WholeLevel : public ::testing::TestWithParam<Pacing> {};

void play_level(int level, const Pacing& pacing) {
  SCOPED_TRACE("level " + std::to_string(level));
  test::TestWorld world;
  host::install_systems(world.engine(), true);
  register_facade_colouring(world->registry());
  const auto layout = load_level_house(world.engine(), level);
  ASSERT_TRUE(layout);
  ASSERT_TRUE(world->load_scene_now("Level " + std::to_string(level)));
  auto* gm = world->find_first<GameManager>();
  auto* house = world->find_first<House>();
  Input* input = world->system<Input>();
  ASSERT_TRUE(gm && house && input);
  Frames frames(pacing);
  auto frame = [&] { world.engine().step(1, frames.next()); };
  auto wait = [&](float seconds) {
    for (float t = 0.0f; t < seconds;) {
      const float dt = frames.next();
      world.engine().step(1, dt);
      t += dt;
    }
  };

  gm->GameStart();
  wait(1.2f);  // the camera glide
  const std::array<const Ref<Object>*, 4> face_objects{&gm->face1, &gm->face2, &gm->face3, &gm->face4};
  for (std::size_t f = 0; f < layout->faces.size(); ++f) {
    SCOPED_TRACE("face " + std::to_string(f + 1));
    const FaceGrid& grid = layout->faces[f];
    ASSERT_EQ(house->currentFace, static_cast<int>(f) + 1);
    // A new roller arrives 2 s after a face change.
    for (int i = 0; i < 400 && world->find_with_tag("Player") == nullptr; ++i) frame();
    Object* roller = world->find_with_tag("Player");
    ASSERT_NE(roller, nullptr);
    const Move* keys = roller->get_component<Move>();
    const Object* face = face_objects[f]->get();
    ASSERT_TRUE(keys && face);
    const Solution solution = solve_face(grid);
    ASSERT_TRUE(solution.solved);
    int column = grid.start_column;
    int row = grid.start_row;
    for (Direction d : solution.moves) {
      input->key_down(key_for(d));
      frame();
      input->key_up(key_for(d));
      // It turns once its ray has seen the way free, a frame or two later, then rolls to the wall.
      // (A long frame may take the whole roll at once.)
      const vec3 before = roller->position();
      for (int i = 0; i < 6 && !keys->moving && roller->position() == before; ++i) frame();
      ASSERT_TRUE(keys->moving || roller->position() != before) << "a move that rolls: " << static_cast<char>(d);
      for (int i = 0; i < 600 && keys->moving; ++i) frame();
      ASSERT_FALSE(keys->moving);
      const Roll to = roll(grid, column, row, d);
      column = to.column;
      row = to.row;
      const vec3 local = face->world_to_local(roller->position());
      const float at_column = local.x + 0.5f * static_cast<float>(grid.columns - 1);
      const float at_row = 0.5f * static_cast<float>(grid.rows - 1) - local.z;
      EXPECT_NEAR(at_column, static_cast<float>(column), 2e-3f) << "after " << static_cast<char>(d);
      EXPECT_NEAR(at_row, static_cast<float>(row), 2e-3f) << "after " << static_cast<char>(d);
    }
    // Once the last marker is gone the house turns to its next face (0.5 s later), or the level
    // ends; a cell left unpainted keeps the face in play.
    const bool last = f + 1 == layout->faces.size();
    for (int i = 0; i < 200; ++i) {
      if (last ? gm->gameOver->own_active() : house->currentFace == static_cast<int>(f) + 2) break;
      frame();
    }
    if (last) {
      EXPECT_TRUE(gm->gameOver->own_active()) << "the level-complete panel shows";
    } else {
      ASSERT_EQ(house->currentFace, static_cast<int>(f) + 2)
          << "cells left unpainted: " << world->find_all_with_tag("Complete").size();
    }
  }
  EXPECT_TRUE(gm->gameOverCheck);
}

TEST_P(WholeLevel, SolverMovesPaintEveryFaceAndCompleteEveryLevel) {
  for (int level = 1; level <= kLevelCount; ++level) play_level(level, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Pacings, WholeLevel,
                         ::testing::Values(Pacing{"Fps60", 1.0f / 60.0f, 0, 0}, Pacing{"Fps30", 1.0f / 30.0f, 0, 0},
                                           Pacing{"Fps20", 1.0f / 20.0f, 0, 0}, Pacing{"Fps12", 1.0f / 12.0f, 0, 0},
                                           Pacing{"Jitter10to80ms", 0.0f, 0.010f, 0.080f}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace pb::facade

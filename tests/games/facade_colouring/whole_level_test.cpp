// Every shipped level played in its real scene with the solver's moves, as a player with the
// arrow keys would: each face is painted, the house turns, the next roller comes, and the level
// ends on its complete panel. This proves the scenes match the house files the solver reads.
#include <gtest/gtest.h>

#include <string>

#include "engine/host/host.h"
#include "engine/input/input.h"
#include "games/facade_colouring/facade_colouring.h"
#include "games/facade_colouring/game_manager.h"
#include "games/facade_colouring/house.h"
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

class WholeLevel : public ::testing::TestWithParam<int> {};

TEST_P(WholeLevel, SolverMovesPaintEveryFaceAndCompleteTheLevel) {
  const int level = GetParam();
  test::TestWorld world;
  host::install_systems(world.engine(), true);
  register_facade_colouring(world->registry());
  const HouseLayout layout = load_level_house(level);
  ASSERT_TRUE(world->load_scene_now("Level " + std::to_string(level)));
  auto* gm = world->find_first<GameManager>();
  auto* house = world->find_first<House>();
  Input* input = world->system<Input>();
  ASSERT_TRUE(gm && house && input);

  gm->GameStart();
  world.advance(1.2);  // the camera glide
  for (std::size_t f = 0; f < layout.faces.size(); ++f) {
    SCOPED_TRACE("face " + std::to_string(f + 1));
    ASSERT_EQ(house->currentFace, static_cast<int>(f) + 1);
    // A new roller arrives 2 s after a face change; wait for it and its first frame.
    for (int i = 0; i < 400 && world->find_with_tag("Player") == nullptr; ++i) world.step();
    ASSERT_NE(world->find_with_tag("Player"), nullptr);
    const Solution solution = solve_face(layout.faces[f]);
    ASSERT_TRUE(solution.solved);
    for (Direction d : solution.moves) {
      input->key_down(key_for(d));
      world.step(2);
      input->key_up(key_for(d));
      // The longest roll on a shipped face is under 13 cells, 52 frames at 0.25 a frame.
      world.step(60);
    }
    // Once the last marker is gone the house turns to its next face (0.5 s later), or the level
    // ends; a cell left unpainted keeps the face in play.
    const bool last = f + 1 == layout.faces.size();
    for (int i = 0; i < 120; ++i) {
      if (last ? gm->gameOver->own_active() : house->currentFace == static_cast<int>(f) + 2) break;
      world.step();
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

INSTANTIATE_TEST_SUITE_P(Levels, WholeLevel, ::testing::Range(1, kLevelCount + 1),
                         [](const auto& p) { return "Level" + std::to_string(p.param); });

}  // namespace
}  // namespace pb::facade

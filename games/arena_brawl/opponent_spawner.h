// OpponentSpawner: puts the arena's opponents on their spots, each with its floating name label.
// It runs after the match camera has placed the player, so the player's body joins the physics
// world first and the player's collision rule hears a bump before the opponent's does.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"

namespace pb::arena {

class OpponentSpawner : public Behaviour {
 public:
  std::vector<vec2> spots;      // x, z on the floor
  std::vector<int> characters;  // 0 ... 10, one per spot
  Ref<Object> labels;           // the canvas the name labels go on

  void on_create() override;
};

}  // namespace pb::arena

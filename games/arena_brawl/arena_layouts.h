// The twelve arenas: floating floors of convex pieces, the walls and pillars on them, and where the
// opponents start.
#pragma once

#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace pb::arena {

inline constexpr int kArenaCount = 12;

// Something standing on the floor that blocks walking and throws: a low wall or a pillar.
struct ArenaObstacle {
  vec2 at{0.0f};     // x, z of its centre on the floor
  vec3 size{1.0f};   // a wall's edge lengths; a pillar's diameter (x) and height (y)
  float yaw = 0.0f;  // degrees about +y
  bool pillar = false;
};

struct ArenaLayout {
  std::string scene;  // "s1" ... "s8", "S9" ... "S12"
  std::string shape;  // what a player would call it
  // Convex outlines (x, z) of the floor's pieces; pieces may overlap. The top lies at y = 0.
  std::vector<std::vector<vec2>> floor;
  std::vector<ArenaObstacle> obstacles;
  // Where the player starts (x, z): wide ground, with floor all round.
  vec2 start{0.0f};
  int opponents = 0;
  std::vector<vec2> spawns;  // one per opponent: spread_spawns for the shipped arenas
  Color top;
  Color side;
};

// Arena n (1 ... 12) is scene "s" + n up to 8 and "S" + n from 9: the lower-case letter is kept
// for the first eight.
[[nodiscard]] std::string arena_scene_name(int n);
[[nodiscard]] const std::vector<ArenaLayout>& arena_layouts();
// Opponents start at least this far from the player, so nobody is swarmed at once.
inline constexpr float kSpawnDistance = 6.0f;
// `count` spots spread over the floor: each as far as it can be from the player's start and from the
// spots before it, inside the floor and clear of the obstacles, none nearer the start than
// kSpawnDistance while the floor has room farther away.
[[nodiscard]] std::vector<vec2> spread_spawns(const ArenaLayout& layout, int count);
// Whether (x, z) lies on the floor with floor all round it for `margin`.
[[nodiscard]] bool on_floor(const ArenaLayout& layout, vec2 p, float margin = 0.0f);

// The floor (tagged "Arena": solid top, navigation surface, rocky underside), the obstacles and the
// clouds far below that show the fall.
void build_arena_world(Engine& engine, const ArenaLayout& layout);

}  // namespace pb::arena

// The closing edge.
#include "games/arena_brawl/closing_edge.h"

#include <limits>

#include "engine/core/engine.h"
#include "games/arena_brawl/footing.h"
#include "games/arena_brawl/global.h"

namespace pb::arena {

namespace {
// The ring mesh's own radius.
constexpr float kRingRadius = 0.8f;
struct Reach {
  float metres = 0.0f;
};
}  // namespace

void ClosingEdge::set_reach(Engine& engine, float reach) { engine.cache<Reach>().metres = reach; }

// Reads as 0 until set_reach has been called for this engine.
float ClosingEdge::reach(Engine& engine) {
  const Reach* r = engine.find_cache<Reach>();
  return r ? r->metres : 0.0f;
}

// Shrinks evenly from the full reach at kFrom to 0 at kUntil and stays there: at 100 seconds, 1 -
// 20 / 40 leaves half the reach.
float ClosingEdge::safe_radius(Engine& engine) {
  const auto t = static_cast<float>(Global::match_seconds(engine));
  if (t < kFrom) return std::numeric_limits<float>::max();
  const float left = 1.0f - (t - kFrom) / (kUntil - kFrom);
  return reach(engine) * std::max(0.0f, left);
}

// Characters in the air are spared until their feet are on the floor again.
bool ClosingEdge::gone_under(Engine& engine, const Object& character) {
  const vec3 at = character.position();
  return feet_on_floor(character) && glm::length(vec2(at.x, at.z)) > safe_radius(engine);
}

void ClosingEdge::on_frame() {
  Object* r = ring.get();
  if (!r) return;
  const float radius = safe_radius(engine());
  const bool shown = radius < reach(engine());
  if (r->own_active() != shown) r->set_active(shown);
  // The mesh is scaled by radius over its own radius, so 8 metres gives 10. The 0.01 minimum keeps
  // the scale above zero once nothing is left.
  if (shown)
    r->set_local_scale(vec3(std::max(radius, 0.01f) / kRingRadius, 1.0f, std::max(radius, 0.01f) / kRingRadius));
}

}  // namespace pb::arena

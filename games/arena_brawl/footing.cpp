// Landing, walking off perches and real ground speed.
#include "games/arena_brawl/footing.h"

#include "engine/motion/tween.h"
#include "engine/nav/navigation.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "games/arena_brawl/grab.h"
#include "games/arena_brawl/tuning.h"

namespace pb::arena {

namespace {

// Feet this close above the floor's top stand on it.
constexpr float kFloorTolerance = 0.3f;
constexpr float kRestingVerticalSpeed = 0.3f;

// Which way a perched body walks: to the nearest floor the navigation mesh knows, else outwards from
// the middle (the arena's edge is the nearest floor of all, or the void).
vec3 way_down(const Object& self, const Navigation* nav) {
  const vec3 at = self.position();
  const vec3 below(at.x, 0.0f, at.z);
  if (nav) {
    if (const auto floor = nav->nearest_point(below, 6.0f)) {
      const vec3 d(floor->x - at.x, 0.0f, floor->z - at.z);
      if (glm::length(d) > 0.05f) return glm::normalize(d);
    }
  }
  const vec3 out(at.x, 0.0f, at.z);
  if (glm::length(out) > 0.05f) return glm::normalize(out);
  const vec3 f = self.forward();
  const vec3 flat(f.x, 0.0f, f.z);
  return glm::length(flat) > 0.05f ? glm::normalize(flat) : vec3(1.0f, 0.0f, 0.0f);
}

}  // namespace

bool feet_on_floor(const Object& character) {
  const float half_height = kBodyHalfHeight * character.world_scale().y;
  return character.position().y - half_height < kFloorTolerance;
}

bool Footing::step(Object& self, Rigidbody& body, float dt, const Navigation* nav) {
  const vec3 v = body.velocity();
  rest_ = std::abs(v.y) < kRestingVerticalSpeed ? rest_ + dt : 0.0f;
  if (rest_ < kRestSeconds && !walking_off_) return false;
  if (feet_on_floor(self)) {
    reset();
    return true;
  }
  walking_off_ = true;
  walked_ += dt;
  // Something that moves along (a head walking the same way) is left another way: a quarter turn
  // for every second the walk has not got it down.
  const float turn = 90.0f * std::floor(walked_);
  const vec3 d = quat_from_euler(vec3(0.0f, turn, 0.0f)) * way_down(self, nav) * kWalkOffSpeed;
  body.set_velocity(vec3(d.x, v.y, d.z));
  return false;
}

void Progress::frame(const vec3& position, float dt, bool meaning_to_walk) {
  if (seen_ && dt > 0.0f) {
    const vec3 d = position - last_;
    const float now = glm::length(vec2(d.x, d.z)) / dt;
    // A tenth of a second's memory, the same at every frame rate.
    const float k = 1.0f - std::exp(-dt / 0.1f);
    speed_ += (now - speed_) * k;
  }
  last_ = position;
  seen_ = true;
  still_ = meaning_to_walk && speed_ < 0.5f ? still_ + dt : 0.0f;
}

void Sinking::start(Object& self) {
  on_ = true;
  speed_ = 0.0f;
  if (auto* rb = self.get_component<Rigidbody>()) rb->set_kinematic(true);
}

void Sinking::step(Object& self, float dt) {
  speed_ += 9.81f * dt;
  self.set_position(self.position() - vec3(0.0f, speed_ * dt, 0.0f));
}

void let_go(Object& rider) {
  rider.set_parent(nullptr, true);
  tweens().kill_tweens_of(rider);
  if (auto* rb = rider.get_component<Rigidbody>()) rb->set_kinematic(false);
  if (Collider* box = solid_box(rider)) box->set_enabled(true);
}

void let_go_riders(Object& holder) {
  // Backwards: letting go removes the child from the list.
  for (std::size_t i = holder.child_count(); i-- > 0;) {
    Object* child = holder.child(i);
    if (child && (child->has_tag("Target") || child->has_tag("Player"))) let_go(*child);
  }
}

}  // namespace pb::arena

// Landing, walking off perches and real ground speed.
#include "games/arena_brawl/footing.h"

#include "engine/core/engine.h"
#include "engine/motion/tween.h"
#include "engine/nav/navigation.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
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
    // The mesh may also cover the top of a pillar: only a point on the floor is a way down.
    if (const auto floor = nav->nearest_point(below, 6.0f); floor && floor->y < kFloorTolerance) {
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

// The body of the character whose head `self` stands on, if any; `found` is kept between calls.
const Rigidbody* head_below(const Object& self, std::vector<Collider*>& found) {
  PhysicsWorld* physics = self.engine() ? self.engine()->system<PhysicsWorld>() : nullptr;
  if (!physics) return nullptr;
  const float half_height = kBodyHalfHeight * self.world_scale().y;
  // As wide as the feet (one may rest on a head by a corner of its box) and reaching just below.
  const float half_width = 0.5f * kBodySize.x * self.world_scale().x;
  const vec3 under_feet = self.position() - vec3(0.0f, half_height + 0.3f, 0.0f);
  physics->overlap_sphere(under_feet, half_width + 0.15f, found, QueryTriggers::Ignore);
  const Rigidbody* nearest = nullptr;
  float best = 0.0f;
  for (const Collider* c : found) {
    const Object& o = c->object();
    if (&o == &self || (!o.has_tag("Target") && !o.has_tag("Player"))) continue;
    // Its head, not a shoulder beside a pillar the body stands on.
    const float head = o.position().y + kBodyHalfHeight * o.world_scale().y;
    const float feet = self.position().y - half_height;
    if (head < feet - 0.15f || head > feet + 0.15f) continue;
    const float d = glm::length(vec2(o.position().x - self.position().x, o.position().z - self.position().z));
    if (!nearest || d < best) {
      nearest = o.get_component<Rigidbody>();
      best = d;
    }
  }
  return nearest;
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
  // On someone's head: off its far side, keeping pace with it, so a head walking along is left as
  // surely as a still one.
  if (const Rigidbody* under = head_below(self, found_)) {
    const vec3 away(self.position().x - under->object().position().x, 0.0f,
                    self.position().z - under->object().position().z);
    const vec3 f = self.forward();
    const vec3 d =
        glm::length(away) > 0.05f ? glm::normalize(away) : glm::normalize(vec3(f.x, 0.0f, f.z) + vec3(1e-3f));
    // A hop: walked off, its feet would drag the head along with them.
    const vec3 carried = under->velocity();
    body.set_velocity(vec3(carried.x + d.x * kWalkOffSpeed, std::max(v.y, kHopSpeed), carried.z + d.z * kWalkOffSpeed));
    return false;
  }
  // The way is chosen once and kept: chosen afresh each step, it flips as the body crosses the
  // middle between two ways down and the body rocks on the spot. Only something in the way (or
  // moving along) turns it: a quarter turn whenever half a second has not carried it a step.
  const vec3 at = self.position();
  if (glm::length(way_) < 0.5f) {
    way_ = way_down(self, nav);
    checked_at_ = at;
    next_check_ = walked_ + kTurnSeconds;
  } else if (walked_ >= next_check_) {
    if (glm::length(vec2(at.x - checked_at_.x, at.z - checked_at_.z)) < kStepLength)
      way_ = quat_from_euler(vec3(0.0f, 90.0f, 0.0f)) * way_;
    checked_at_ = at;
    next_check_ = walked_ + kTurnSeconds;
  }
  body.set_velocity(vec3(way_.x * kWalkOffSpeed, v.y, way_.z * kWalkOffSpeed));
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
  tweens(*rider.engine()).kill_tweens_of(rider);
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

// Rigidbody: settings kept on the component, forwarded to its Bullet body while it is in the world.
#include "engine/physics/rigidbody.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"

namespace pb {

using physics_detail::Motion;
using physics_detail::to_bt;
using physics_detail::to_pb;

namespace {}  // namespace

// Applies settings and motion requests to one rigid body, whether or not it has joined a physics
// world. A non-null state_->body.world marks membership: on_enable hands the component to the
// world, on_disable and the destructor take it out. Setters store their field first and, where the
// body must learn of it at once, pass it on; outside the world the stored field is all that
// changes. Calls that change motion reject non-finite input, then split by state: outside the
// world they are kept or dropped, a kinematic body ignores them, a dynamic one is changed and
// woken.
Rigidbody::Rigidbody() : state_(std::make_unique<physics_detail::BodyState>()) {}

Rigidbody::~Rigidbody() {
  if (state_->body.world != nullptr) state_->body.world->rigidbody_disabled(*this);
}

// Joining is tried here and nowhere else in the class, so a PhysicsWorld added to the engine later
// goes unnoticed until the component is enabled again.
void Rigidbody::on_enable() {
  Engine* e = object().engine();
  PhysicsWorld* w = e != nullptr ? e->system<PhysicsWorld>() : nullptr;
  if (w == nullptr) {
    Log::error("Rigidbody on '{}' has no PhysicsWorld in its engine; it takes no part in physics.", object().name());
    return;
  }
  w->impl().rigidbody_enabled(*this);
}

void Rigidbody::on_disable() {
  if (state_->body.world != nullptr) state_->body.world->rigidbody_disabled(*this);
  // Cleared even if the body never joined, so a kick stored while it was out cannot outlive a
  // disable and fire at the next join.
  state_->waiting_velocity = vec3(0.0f);
  state_->waiting_angular_velocity = vec3(0.0f);
}

void Rigidbody::on_destroy() { on_disable(); }

void Rigidbody::set_mass(float mass) {
  // Written as a negated comparison because NaN > 0 is false and must be refused too; infinity
  // passes that test and needs the second one.
  if (!(mass > 0.0f) || !std::isfinite(mass)) {
    Log::error("Rigidbody on '{}': mass {} is not positive; the mass stays {}.", object().name(), mass, mass_);
    return;
  }
  mass_ = mass;
  if (state_->body.world != nullptr) state_->body.world->update_mass(*state_);
}

// Merely stored, with no call into the world. With 0 as the first argument std::max also turns NaN
// into 0, since 0 < NaN is false.
void Rigidbody::set_drag(float drag) { drag_ = std::max(0.0f, drag); }
void Rigidbody::set_angular_drag(float drag) { angular_drag_ = std::max(0.0f, drag); }

void Rigidbody::set_use_gravity(bool on) {
  use_gravity_ = on;
  if (state_->body.world != nullptr) state_->body.world->apply_gravity(*this);
}

void Rigidbody::set_kinematic(bool on) {
  // A repeat of the current mode stops before set_motion, so it cannot disturb a body already in
  // motion.
  if (on == kinematic_) return;
  kinematic_ = on;
  if (state_->body.world != nullptr) state_->body.world->set_motion(*state_, on ? Motion::Kinematic : Motion::Dynamic);
}

void Rigidbody::set_crowd(int crowd) {
  if (crowd == crowd_) return;
  crowd_ = crowd;
  // The body's own copy must change before reinsert, or the pairs found again would be judged
  // under the old value.
  state_->body.crowd = crowd;
  // Pairs already found were judged under the old crowd; the broadphase finds them again.
  if (state_->body.world != nullptr) state_->body.world->reinsert(state_->body);
}

void Rigidbody::set_freeze_rotation(bool on) {
  freeze_rotation_ = on;
  if (btRigidBody* rb = state_->body.world ? state_->rb() : nullptr) {
    rb->setAngularFactor(on ? 0.0f : 1.0f);
    // A zero angular factor stops later torques from turning the body but leaves its present spin,
    // which would carry on without this.
    if (on) rb->setAngularVelocity(btVector3(0, 0, 0));
  }
}

void Rigidbody::set_sleeping_allowed(bool on) {
  sleeping_allowed_ = on;
  if (state_->body.world != nullptr) physics_detail::WorldImpl::apply_flags(state_->body, on);
}

bool Rigidbody::is_sleeping() const {
  const btRigidBody* rb = state_->body.world ? state_->rb() : nullptr;
  // Bullet marks a body that is merely ready to sleep with another state, so that one still counts
  // as awake, as does a body outside the world.
  return rb != nullptr && rb->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::wake_up() {
  if (btRigidBody* rb = state_->body.world ? state_->rb() : nullptr) rb->activate(true);
}

vec3 Rigidbody::velocity() const {
  const btRigidBody* rb = state_->body.world ? state_->rb() : nullptr;
  return rb != nullptr ? to_pb(rb->getLinearVelocity()) : vec3(0.0f);
}

void Rigidbody::set_velocity(const vec3& v) {
  if (!finite(v)) {
    Log::error("Rigidbody on '{}': a velocity that is not a number is ignored.", object().name());
    return;
  }
  btRigidBody* rb = state_->body.world ? state_->rb() : nullptr;
  // Replaces whatever was waiting, earlier kicks included. Until the body joins, velocity() keeps
  // answering zero rather than this value.
  if (rb == nullptr) {
    state_->waiting_velocity = v;
    return;
  }
  if (kinematic_) return;
  // Bullet's setter takes the vector as given, so the locked axes have to be masked out here.
  rb->setLinearVelocity(to_bt(v) * rb->getLinearFactor());
  rb->activate(true);
}

vec3 Rigidbody::angular_velocity() const {
  const btRigidBody* rb = state_->body.world ? state_->rb() : nullptr;
  return rb != nullptr ? to_pb(rb->getAngularVelocity()) : vec3(0.0f);
}

void Rigidbody::set_angular_velocity(const vec3& w) {
  if (!finite(w)) {
    Log::error("Rigidbody on '{}': an angular velocity that is not a number is ignored.", object().name());
    return;
  }
  btRigidBody* rb = state_->body.world ? state_->rb() : nullptr;
  if (rb == nullptr) {
    state_->waiting_angular_velocity = w;
    return;
  }
  if (kinematic_) return;
  rb->setAngularVelocity(to_bt(w) * rb->getAngularFactor());
  rb->activate(true);
}

void Rigidbody::add_force(const vec3& force, ForceKind mode) {
  if (!finite(force)) {
    Log::error("Rigidbody on '{}': a force that is not a number is ignored.", object().name());
    return;
  }
  btRigidBody* rb = state_->body.world ? state_->rb() : nullptr;
  // An impulse is divided by the mass of the moment: 6 with mass 2 stores a velocity of 3, and a
  // later set_mass does not rescale it.
  if (rb == nullptr) {
    // Not yet in the world (added in a scene builder, say): kicks wait for it, pushes are lost.
    if (mode == ForceKind::Impulse) state_->waiting_velocity += force / mass_;
    if (mode == ForceKind::VelocityChange) state_->waiting_velocity += force;
    return;
  }
  if (kinematic_) return;
  const btVector3 f = to_bt(force);
  switch (mode) {
    case ForceKind::Force:
      rb->applyCentralForce(f);
      break;
    case ForceKind::Acceleration:
      // Bullet divides a force by the mass when it integrates, so multiplying first makes the
      // result independent of mass.
      rb->applyCentralForce(f * mass_);
      break;
    case ForceKind::Impulse:
      rb->applyCentralImpulse(f);
      break;
    case ForceKind::VelocityChange:
      rb->setLinearVelocity(rb->getLinearVelocity() + f * rb->getLinearFactor());
      break;
  }
  // Bullet does not integrate a sleeping body and applying a force does not wake it, so without
  // this the push would have no effect.
  rb->activate(true);
}

void Rigidbody::add_torque(const vec3& torque, ForceKind mode) {
  if (!finite(torque)) {
    Log::error("Rigidbody on '{}': a torque that is not a number is ignored.", object().name());
    return;
  }
  btRigidBody* rb = state_->body.world ? state_->rb() : nullptr;
  // Unlike add_force, nothing is stored for later here, not even an impulse.
  if (rb == nullptr || kinematic_) return;
  const btVector3 t = to_bt(torque);
  switch (mode) {
    case ForceKind::Force:
      rb->applyTorque(t);
      break;
    // Integrated by the world over the next step, like a force (the step length is not known here).
    case ForceKind::Acceleration:
      state_->pending_angular_acceleration += torque;
      break;
    case ForceKind::Impulse:
      rb->applyTorqueImpulse(t);
      break;
    case ForceKind::VelocityChange:
      rb->setAngularVelocity(rb->getAngularVelocity() + t * rb->getAngularFactor());
      break;
  }
  rb->activate(true);
}

// For example, force 10, radius 6, a lift of 4 and a body 3 along x from the centre: scale is 1 -
// 3/6 = 0.5, the direction (3, 4, 0)/5, and the push (3, 4, 0). The lift bends the direction but
// leaves the falloff alone, as distance is taken to the real centre.
void Rigidbody::add_explosion_force(float force, const vec3& centre, float radius, float upwards_modifier,
                                    ForceKind mode) {
  if (!std::isfinite(force) || !finite(centre) || !std::isfinite(radius) || !std::isfinite(upwards_modifier)) {
    Log::error("Rigidbody on '{}': an explosion with a value that is not a number is ignored.", object().name());
    return;
  }
  btRigidBody* rb = state_->body.world ? state_->rb() : nullptr;
  if (rb == nullptr || kinematic_) return;  // the body's position is only known in the world
  const vec3 at = to_pb(rb->getWorldTransform().getOrigin());
  const float distance = glm::length(at - centre);
  float scale = 1.0f;
  if (radius > 0.0f) {
    if (distance >= radius) return;
    scale = 1.0f - distance / radius;
  }
  const vec3 from = centre - vec3(0.0f, upwards_modifier, 0.0f);
  vec3 dir = at - from;
  const float len = glm::length(dir);
  // A body exactly at the lowered centre has no direction, and dividing by its zero length would
  // give NaN; it is thrown straight up.
  dir = len > 1e-6f ? dir / len : vec3_up;
  add_force(dir * (force * scale), mode);
}

void Rigidbody::describe(DumpFields& out) const {
  out.add("mass", fmt::format("{}", mass_));
  out.add("kinematic", kinematic_ ? "true" : "false");
  const vec3 v = velocity();
  out.add("velocity", fmt::format("{:.3f} {:.3f} {:.3f}", v.x, v.y, v.z));
}

}  // namespace pb

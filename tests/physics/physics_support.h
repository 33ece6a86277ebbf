// Shared fixture for the physics tests: an engine with a PhysicsWorld and recording behaviours.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/physics_world.h"
#include "tests/support/test_world.h"

namespace pb::test {

// Counts what reaches it and keeps the last contact.
class Recorder : public Behaviour {
 public:
  void on_collision(const Contact& c) override {
    ++collisions;
    last = c;
    if (on_hit) on_hit(c);
  }
  void on_overlap(Collider& other) override {
    ++triggers;
    last_trigger_object = &other.object();
    if (on_trigger) on_trigger(other);
  }
  int collisions = 0;
  int triggers = 0;
  Contact last;
  Ref<Object> last_trigger_object;
  std::function<void(const Contact&)> on_hit;
  std::function<void(Collider&)> on_trigger;
};

// Runs `fn` in every physics step of its object.
class StepHook : public Behaviour {
 public:
  explicit StepHook(std::function<void(Object&)> fn) : fn_(std::move(fn)) {}
  void on_physics_step() override { fn_(object()); }

 private:
  std::function<void(Object&)> fn_;
};

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() : physics(world->add_system<PhysicsWorld>()) {}

  // One frame per physics step, so tests count steps exactly.
  void steps(int n) { world->step(n, physics_dt); }

  Object& box(const std::string& name, const vec3& position, const vec3& size) {
    Object& o = world->create_object(name);
    o.set_position(position);
    o.add_component<BoxCollider>(size);
    return o;
  }
  Object& ball(const std::string& name, const vec3& position, float radius = 0.5f) {
    Object& o = world->create_object(name);
    o.set_position(position);
    o.add_component<SphereCollider>(radius);
    o.add_component<Rigidbody>();
    return o;
  }

  static constexpr float physics_dt = 0.02f;
  TestWorld world;
  PhysicsWorld& physics;
};

}  // namespace pb::test

// Rigid bodies: force modes, explosions, gravity and kinematic switching.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/physics/physics_support.h"

namespace pb::test {
namespace {

// Supplies bodies with gravity and angular drag switched off, so that a velocity change in a test
// comes from the push under test.
class BodyTest : public PhysicsTest {
 protected:
  Rigidbody& floating_body(float mass, const vec3& at = vec3(0.0f)) {
    // The counter gives each body in a test its own name: body0, body1 and so on.
    Object& o = ball("body" + std::to_string(count_++), at);
    auto& rb = *o.get_component<Rigidbody>();
    rb.set_mass(mass);
    rb.set_use_gravity(false);
    rb.set_angular_drag(0.0f);
    return rb;
  }
  int count_ = 0;
};

// Force and Acceleration are spread over the step, Impulse and VelocityChange act in full; Force
// and Impulse are also divided by mass. For mass 2 a push of 10 gives 10 * 0.02 / 2 = 0.1, 10 *
// 0.02 = 0.2, 10 / 2 = 5 and 10.
struct ForceCase {
  const char* name;
  ForceKind mode;
  float mass;
  float expected_dv;  // for a push of 10 along x and one 0.02 s step
};
class ForceModeTest : public BodyTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, VelocityChangeScalesWithMassAndStep) {
  const ForceCase& c = GetParam();
  Rigidbody& rb = floating_body(c.mass);
  rb.add_force({10, 0, 0}, c.mode);
  steps(1);
  EXPECT_NEAR(rb.velocity().x, c.expected_dv, 1e-4f);
  steps(1);  // a force acts for one step only
  // A force that was kept would have doubled the change by now, 0.2 instead of 0.1 for the first
  // case.
  EXPECT_NEAR(rb.velocity().x, c.expected_dv, 1e-4f);
  EXPECT_NEAR(rb.velocity().y, 0.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{"ForceMass2", ForceKind::Force, 2.0f, 0.1f},
                                           ForceCase{"ForceMass4", ForceKind::Force, 4.0f, 0.05f},
                                           ForceCase{"AccelerationMass2", ForceKind::Acceleration, 2.0f, 0.2f},
                                           ForceCase{"AccelerationMass4", ForceKind::Acceleration, 4.0f, 0.2f},
                                           ForceCase{"ImpulseMass2", ForceKind::Impulse, 2.0f, 5.0f},
                                           ForceCase{"ImpulseMass4", ForceKind::Impulse, 4.0f, 2.5f},
                                           ForceCase{"VelocityChangeMass2", ForceKind::VelocityChange, 2.0f, 10.0f},
                                           ForceCase{"VelocityChangeMass4", ForceKind::VelocityChange, 4.0f, 10.0f}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(BodyTest, ExplosionPushesAwayWithStrengthFallingToZeroAtRadius) {
  struct Row {
    vec3 at;
    float speed;
  };
  // Strength falls linearly as 10 * (1 - distance / 5): 8 at distance 1, 4 at 3, 0.2 at 4.9 and
  // nothing beyond 5. With mass 1 the impulse equals the speed.
  const Row rows[] = {{{1, 0, 0}, 8.0f}, {{0, 0, -3}, 4.0f}, {{0, 4.9f, 0}, 0.2f}, {{6, 0, 0}, 0.0f}};
  const vec3 centre{0.0f};
  for (const Row& row : rows) {
    Rigidbody& rb = floating_body(1.0f, row.at);
    rb.add_explosion_force(10.0f, centre, 5.0f, 0.0f, ForceKind::Impulse);
    // Read without a step, since an impulse shows in the velocity at once. The bodies of earlier
    // rows stay in the world but never move.
    const vec3 v = rb.velocity();
    EXPECT_NEAR(glm::length(v), row.speed, 1e-3f) << "body at distance " << glm::length(row.at);
    // A body out of range has zero velocity, which cannot be normalized.
    if (row.speed > 0.0f) {
      EXPECT_GT(glm::dot(glm::normalize(v), glm::normalize(row.at)), 0.999f);
    }
  }
}

TEST_F(BodyTest, ExplosionUpwardModifierLiftsAndMassScalesImpulse) {
  Rigidbody& light = floating_body(1.0f, {2, 0, 0});
  Rigidbody& heavy = floating_body(2.0f, {0, 0, 2});
  light.add_explosion_force(10.0f, vec3(0.0f), 10.0f, 1.0f, ForceKind::Impulse);
  heavy.add_explosion_force(10.0f, vec3(0.0f), 10.0f, 0.0f, ForceKind::Impulse);
  const vec3 v = light.velocity();
  EXPECT_GT(v.y, 0.0f) << "the lowered centre throws the body upwards";
  EXPECT_NEAR(v.y / v.x, 0.5f, 1e-3f);  // direction from (0, -1, 0) to (2, 0, 0)
  // One over the mass, times the strength, times the falloff 1 - 2 / 10: a speed of 4.
  EXPECT_NEAR(glm::length(heavy.velocity()), 0.5f * 10.0f * 0.8f, 1e-3f);
}

TEST_F(BodyTest, GravityAccumulatesPerStepAndCanBeSwitchedOff) {
  Object& o = ball("faller", {0, 10, 0});
  auto& rb = *o.get_component<Rigidbody>();
  rb.set_angular_drag(0.0f);
  steps(10);
  // Ten steps of 0.02 s make 0.2 s of fall, about -1.96.
  EXPECT_NEAR(rb.velocity().y, -9.81f * 0.2f, 1e-3f);
  rb.set_use_gravity(false);
  steps(5);
  // Switching gravity off stops the acceleration but keeps the speed already gained.
  EXPECT_NEAR(rb.velocity().y, -9.81f * 0.2f, 1e-3f);
  physics.set_gravity({0, 0, 0});
  // The body accepts gravity again, but the world's is now zero, so the speed still holds.
  rb.set_use_gravity(true);
  steps(5);
  EXPECT_NEAR(rb.velocity().y, -9.81f * 0.2f, 1e-3f);
}

TEST_F(BodyTest, DragSlowsByItsFactorEachStep) {
  Rigidbody& rb = floating_body(1.0f);
  rb.set_drag(5.0f);
  rb.set_velocity({1, 0, 0});
  steps(2);
  // Each step multiplies the velocity by 1 - 5 * 0.02 = 0.9, giving 0.81 after two. The tolerance
  // is tight enough to rule out exponential decay, which would give about 0.819.
  EXPECT_NEAR(rb.velocity().x, 0.9f * 0.9f, 1e-4f);
}

TEST_F(BodyTest, KinematicBodyFollowsItsObjectAndIgnoresForces) {
  Rigidbody& rb = floating_body(1.0f);
  rb.set_kinematic(true);
  // This impulse must be dropped, not saved up: if it were applied once the body is dynamic again,
  // x would leave 1 in the last check.
  rb.add_force({100, 0, 0}, ForceKind::Impulse);
  rb.object().set_position({1, 2, 3});
  steps(2);
  EXPECT_EQ(rb.object().position(), vec3(1, 2, 3));
  rb.set_use_gravity(true);
  rb.set_kinematic(false);
  steps(5);
  EXPECT_LT(rb.object().position().y, 2.0f) << "dynamic again, it falls";
  EXPECT_NEAR(rb.object().position().x, 1.0f, 1e-4f) << "and starts at rest";
}

TEST_F(BodyTest, VelocityGivenBeforeJoiningAppliesAndLeavingForgetsMotion) {
  Object* made = nullptr;
  world.load("builder", [&](Engine& e) {
    made = &e.create_object("thrown");
    made->add_component<SphereCollider>(0.5f);
    auto& rb = made->add_component<Rigidbody>();
    rb.set_use_gravity(false);
    rb.set_mass(2.0f);
    rb.add_force({0, 0, 10}, ForceKind::Impulse);  // before the scene's components are enabled
    // Setting the velocity replaces what the earlier impulse gave, and the later impulse adds 4 /
    // 2 = 2 along z, hence (1, 0, 2). Had the first one survived, z would be 7.
    rb.set_velocity({1, 0, 0});
    rb.add_force({0, 0, 4}, ForceKind::Impulse);
  });
  auto& rb = *made->get_component<Rigidbody>();
  EXPECT_EQ(rb.velocity(), vec3(1, 0, 2));
  // Deactivating takes the body out of the simulation, and it comes back at rest rather than with
  // its old velocity.
  made->set_active(false);
  made->set_active(true);
  EXPECT_EQ(rb.velocity(), vec3(0.0f));
}

TEST_F(BodyTest, NonPositiveMassIsRefusedWithALoggedError) {
  Rigidbody& rb = floating_body(3.0f);
  LogCapture capture;
  rb.set_mass(0.0f);
  rb.set_mass(-1.0f);
  EXPECT_EQ(capture.count(LogLevel::Error), 2u);
  // A refused mass leaves the previous value in place.
  EXPECT_EQ(rb.mass(), 3.0f);
}

// How hard a body is to turn depends on which way it faces: a long box turned by code (or by the
// physics) must resist a torque as one made facing that way does, not as it did before it turned.
TEST_F(BodyTest, ATurnedLongBoxSpinsUnderTorqueAsOneMadeThatWay) {
  // The explicit return type matters: without it the lambda would return the body by value instead
  // of a reference to the component.
  auto long_box = [&](const char* name, const vec3& at, const vec3& angles) -> Rigidbody& {
    Object& o = world->create_object(name);
    o.set_position(at);
    o.set_angles(angles);
    o.add_component<BoxCollider>(vec3(4.0f, 0.5f, 0.5f));
    auto& rb = o.add_component<Rigidbody>();
    rb.set_use_gravity(false);
    rb.set_angular_drag(0.0f);
    return rb;
  };
  Rigidbody& made = long_box("made", {0, 0, 0}, {0, 0, 90});
  // Ten units away, so the two boxes cannot touch and disturb each other's spin.
  Rigidbody& turned = long_box("turned", {10, 0, 0}, {0, 0, 0});
  // Stepping before the turn lets the body take part in the simulation in its old orientation, so
  // a stale resistance to turning would be noticed.
  steps(3);
  turned.object().set_angles({0, 0, 90});
  steps(3);
  // Both boxes now stand along y, so this torque turns them about their long axis, where they
  // resist least. Across that axis the resistance is (16 + 0.25) / (0.25 + 0.25), about 32 times
  // higher, so an outdated value would leave the turned box far slower.
  for (Rigidbody* rb : {&made, &turned}) rb->add_torque({0, 0.2f, 0}, ForceKind::Impulse);
  steps(1);
  const vec3 a = made.angular_velocity();
  const vec3 b = turned.angular_velocity();
  // The tolerances below scale with this spin, so it has to be clearly above zero for the
  // comparison to mean anything.
  ASSERT_GT(glm::length(a), 0.01f);
  EXPECT_NEAR(b.x, a.x, 1e-3f * glm::length(a));
  EXPECT_NEAR(b.y, a.y, 1e-3f * glm::length(a));
  EXPECT_NEAR(b.z, a.z, 1e-3f * glm::length(a));
}

}  // namespace
}  // namespace pb::test

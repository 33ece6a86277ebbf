// A null Ref of any type a game can hold: one logged error, then a harmless stand-in that reads as
// default on every use. Here because this suite links every engine module.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/renderers.h"
#include "engine/host/host.h"
#include "engine/motion/spline_follower.h"
#include "engine/motion/spline_path.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/back_closable.h"
#include "engine/ui/controls.h"
#include "engine/ui/joystick.h"
#include "engine/ui/ui_rect.h"
#include "tests/support/expected_errors.h"
#include "tests/support/test_world.h"

namespace pb {
namespace {

class Marker : public Component {};

// With the systems a host installs, so a held component finds what the app gives it.
template <class T>
class NullRefTest : public ::testing::Test {
 protected:
  void SetUp() override { host::install_systems(world.engine(), true); }
  test::TestWorld world;
};

using HeldTypes = ::testing::Types<Object, Component, Behaviour, Collider, BoxCollider, SphereCollider, CapsuleCollider,
                                   MeshCollider, Rigidbody, UiComponent, UiRect, Canvas, UiGroup, Graphic, Image,
                                   TextureImage, Text, Control, Button, Toggle, ToggleSet, TextField, BackClosable,
                                   Joystick, AudioSource, AudioEar, Camera, MeshRenderer, SpriteRenderer, Light,
                                   ParticleSystem, NavSurface, NavAgent, Animator, SplinePath, SplineFollower>;
// Both typed tests are instantiated for each type in the list, so adding a type there is enough to
// cover it.
TYPED_TEST_SUITE(NullRefTest, HeldTypes);

// Writes that a stand-in must not keep: its own state and, for a component, its object's.
template <class T>
void scribble(T& t) {
  Object* o = nullptr;
  // The branch not taken is never instantiated, so Object needs neither an enabled flag nor an
  // object() of its own.
  if constexpr (std::is_same_v<T, Object>) {
    o = &t;
  } else {
    t.set_enabled(false);
    o = &t.object();
  }
  o->set_name("ghost");
  o->set_tag("Player");
  o->set_local_position({1, 2, 3});
  o->set_active(false);
  o->template add_component<Marker>();
}

// Takes the result of a single dereference and reads everything from it, so the component and its
// object are judged as they stood after the same use.
template <class T>
void expect_default(T& t) {
  const Object* o = nullptr;
  if constexpr (std::is_same_v<T, Object>) {
    o = &t;
  } else {
    EXPECT_TRUE(t.enabled());
    o = &t.object();
  }
  EXPECT_EQ(o->engine(), nullptr) << "a stand-in belongs to no scene";
  EXPECT_NE(o->name(), "ghost");
  EXPECT_EQ(o->tag(), "Untagged");
  EXPECT_EQ(o->local_position(), vec3(0.0f));
  EXPECT_TRUE(o->own_active());
  EXPECT_EQ(o->template get_component<Marker>(), nullptr);
}

TYPED_TEST(NullRefTest, LogsOnceAndEveryUseSeesAFreshStandIn) {
  LogCapture log;
  const Ref<TypeParam> unset;
  // Calls the operator directly to get the raw pointer, which can then be checked before anything
  // is written through it.
  TypeParam* first = unset.operator->();
  ASSERT_NE(first, nullptr);
  scribble(*first);
  expect_default(*unset);
  const Ref<TypeParam> other;
  // A second Ref of the same type shows that writes do not pass from one null reference to another
  // either.
  scribble(*other);
  expect_default(*unset);
  EXPECT_EQ(log.count(LogLevel::Error), 1u) << "the first use of the type is reported, later ones are not";
  EXPECT_EQ(this->world->find("ghost"), nullptr);
  EXPECT_EQ(this->world->find_with_tag("Player"), nullptr);
}

TYPED_TEST(NullRefTest, DestroyedTargetActsLikeAnUnsetOne) {
  // The target is a bare component, made without what its type asks for; it says so, on purpose here.
  const test::ExpectedErrors no_triangles("has no triangle");
  const test::ExpectedErrors no_floor("no walkable area is left");
  const test::ExpectedErrors no_mesh("the scene has no navigation mesh");
  const test::ExpectedErrors no_path("has no path");
  Ref<TypeParam> ref;
  if constexpr (std::is_same_v<TypeParam, Object>) {
    this->world.load("A", [&](Engine& e) { ref = e.create_object("target"); });
    this->world->destroy(*ref.get());
  } else {
    using Made = typename NullStandIn<TypeParam>::type;
    // The target is built as the type NullStandIn names for TypeParam, while the Ref still holds
    // it as TypeParam. This lets one test body serve types that may not be creatable themselves.
    this->world.load("A", [&](Engine& e) { ref = Ref<TypeParam>(&e.create_object("target").add_component<Made>()); });
    // Destroys the whole object, not just the component the Ref points to.
    this->world->destroy(ref->object());
  }
  // The Ref is checked after a frame has passed, so the test holds whether destroy() acts at once
  // or later in the frame.
  this->world.step();
  ASSERT_FALSE(ref);
  // The capture starts only now, so errors logged while the bare target was made do not count. The
  // two dereferences below must log one error between them.
  LogCapture log;
  scribble(*ref);
  expect_default(*ref);
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

// State of particular types written through one null reference, read through the next.
struct TypeState {
  const char* name;
  std::function<void()> write;
  std::function<bool()> reads_default;
};

TEST(NullRefStateTest, NothingWrittenThroughOneNullRefIsReadThroughTheNext) {
  test::TestWorld world;
  world->add_system<PhysicsWorld>();
  // Each null Ref's first use is reported, and the stand-ins answer what they are asked as bare
  // components do: an animator without a controller, an agent off every mesh.
  const test::ExpectedErrors null_uses("A destroyed or unset reference");
  const test::ExpectedErrors bare_animator("[Animator]");
  const test::ExpectedErrors bare_agent("needs an enabled agent placed on a navigation mesh");
  // Lives outside the table because the Button row's two functions share it by reference.
  int clicks = 0;
  const TypeState cases[] = {
      {"Collider",
       [] {
         Ref<Collider> r;
         r->set_is_trigger(true);
         r->set_center({1, 2, 3});
       },
       [] {
         Ref<Collider> r;
         return !r->is_trigger() && r->center() == vec3(0.0f);
       }},
      {"Rigidbody",
       [] {
         Ref<Rigidbody> r;
         r->set_mass(7.0f);
         r->set_kinematic(true);
         r->set_velocity({1, 0, 0});
         r->add_force({0, 5, 0}, ForceKind::Impulse);
       },
       [] {
         Ref<Rigidbody> r;
         // The default mass is read from a newly made Rigidbody, so the row still holds if that
         // default changes. The volume and speed rows do the same.
         return r->mass() == Rigidbody().mass() && !r->is_kinematic() && r->velocity() == vec3(0.0f);
       }},
      {"Graphic",
       [] {
         Ref<Graphic> r;
         r->set_color(Color{0.1f, 0.2f, 0.3f, 0.4f});
         r->raycast_target = false;
       },
       [] {
         Ref<Graphic> r;
         return r->get_color() == Color::white() && r->raycast_target;
       }},
      {"Text",
       [] {
         Ref<Text> r;
         r->set_text("left over");
       },
       [] {
         Ref<Text> r;
         return r->text().empty();
       }},
      {"Toggle",
       [] {
         Ref<Toggle> r;
         r->set_is_on(true);
       },
       [] {
         Ref<Toggle> r;
         return !r->is_on();
       }},
      {"Button",
       [&clicks] {
         Ref<Button> r;
         r->bind("Leak", [&clicks] { ++clicks; });
       },
       [&clicks] {
         Ref<Button> r;
         // A callback kept from the earlier Ref would run here and raise clicks to 1.
         r->click();
         return clicks == 0 && r->operation().empty();
       }},
      {"AudioSource",
       [] {
         Ref<AudioSource> r;
         r->set_volume(0.25f);
         r->set_loop(true);
         r->play();
       },
       [] {
         Ref<AudioSource> r;
         return r->volume() == AudioSource().volume() && !r->loop() && !r->is_playing();
       }},
      {"Animator",
       [] {
         Ref<Animator> r;
         r->set_bool("open", true);
         r->play("Idle");
       },
       [] {
         Ref<Animator> r;
         return !r->get_bool("open");
       }},
      {"NavAgent",
       [] {
         Ref<NavAgent> r;
         r->set_speed(9.0f);
         (void)r->set_destination({4, 0, 4});
       },
       [] {
         Ref<NavAgent> r;
         return r->speed() == NavAgent().speed();
       }},
  };
  for (const TypeState& c : cases) {
    c.write();
    EXPECT_TRUE(c.reads_default()) << c.name;
  }
  const Ref<const Collider> read_only;
  EXPECT_FALSE(read_only->is_trigger()) << "a Ref to a const type has a stand-in too";
}

}  // namespace
}  // namespace pb

// Events, random ranges, colours, Euler conversions, hierarchy and transforms.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string_view>

#include "engine/core/color.h"
#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "tests/support/test_world.h"

namespace pb {
namespace {

// Exercises small core pieces of the engine one by one: events, seeded random ranges, colour
// maths, Euler angles, transforms, tags and look-ups. The event, random, colour and Euler tests
// need no world; the others build a TestWorld, create objects through its arrow operator and read
// the results back from those objects. Random keeps its state behind static calls, so the tests
// that draw from it seed it first and get repeatable numbers. Where an engine error is counted, a
// LogCapture is opened just before the failing call, so that earlier lines do not add to the
// count.
TEST(EventTest, RaisesInSubscriptionOrder) {
  Event<int> e;
  std::vector<int> seen;
  e.subscribe([&](int v) { seen.push_back(v * 10 + 1); });
  e.subscribe([&](int v) { seen.push_back(v * 10 + 2); });
  e.raise(4);
  EXPECT_EQ(seen, (std::vector<int>{41, 42}));
}

TEST(EventTest, RaiseWithNoSubscriberDoesNothing) {
  Event<> e;
  e.raise();
  EXPECT_EQ(e.subscriber_count(), 0u);
}

TEST(EventTest, UnsubscribeDuringARaiseSkipsTheRemovedCallback) {
  Event<> e;
  std::vector<int> seen;
  // Declared before the first callback because that callback captures it by reference. It holds
  // the real token once the second subscribe returns, which is before any raise.
  EventToken second = 0;
  e.subscribe([&] {
    seen.push_back(1);
    // Runs while the raise is walking the list, before the second callback has had its turn. The
    // second raise removes the same token again, and that must do nothing.
    e.unsubscribe(second);
  });
  second = e.subscribe([&] { seen.push_back(2); });
  e.raise();
  e.raise();
  EXPECT_EQ(seen, (std::vector<int>{1, 1}));
}

TEST(EventTest, SubscribingDuringARaiseTakesEffectNextRaise) {
  Event<> e;
  int late_calls = 0;
  e.subscribe([&] {
    for (int i = 0; i < 20; ++i) e.subscribe([&] { ++late_calls; });  // forces the slot list to grow
  });
  e.raise();
  EXPECT_EQ(late_calls, 0);
  e.raise();
  // The second raise runs the 20 callbacks added by the first and adds 20 more, which wait in
  // turn. A count of 40 would mean that new callbacks ran in the raise that added them.
  EXPECT_EQ(late_calls, 20);
}

TEST(EventTest, ACallbackMayUnsubscribeItself) {
  Event<> e;
  int calls = 0;
  EventToken self = 0;
  // The token exists only after subscribe returns, so the callback reads it through the reference
  // when it is called, not when it is made.
  self = e.subscribe([&] {
    ++calls;
    e.unsubscribe(self);
  });
  e.raise();
  e.raise();
  EXPECT_EQ(calls, 1);
}

TEST(RandomTest, IntegerRangeExcludesItsUpperEnd) {
  Random::seed(7);
  // Both bounds start on the wrong side of the range, so the first draw replaces them. With 5000
  // draws over four values, missing 0 or 3 by chance is practically impossible.
  int lo = 100;
  int hi = -100;
  for (int i = 0; i < 5000; ++i) {
    const int v = Random::range(0, 4);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 3);
}

TEST(RandomTest, EmptyIntegerRangeGivesTheLowerEnd) {
  Random::seed(7);
  // With the upper end excluded, a range from v to v contains no integer at all, so the lower end
  // is the agreed answer.
  for (int v : {-3, 0, 12}) EXPECT_EQ(Random::range(v, v), v);
}

TEST(RandomTest, FloatRangeStaysWithinBothEndsAndCoversThem) {
  Random::seed(11);
  float lo = 10.0f;
  float hi = -10.0f;
  double sum = 0;
  constexpr int n = 20000;
  for (int i = 0; i < n; ++i) {
    const float v = Random::range(-1.0f, 1.0f);
    ASSERT_GE(v, -1.0f);
    ASSERT_LE(v, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    sum += v;
  }
  // The lowest and highest 0.001 of a range 2 wide should each get about 20000 * 0.001 / 2 = 10
  // draws, so reaching both is a fair demand. The fixed seed makes the outcome repeatable.
  EXPECT_LT(lo, -0.999f);
  EXPECT_GT(hi, 0.999f);
  // The mean of 20000 uniform draws from -1 to 1 has a standard deviation near 0.577 / 141 =
  // 0.004, so 0.03 leaves a wide margin.
  EXPECT_NEAR(sum / n, 0.0, 0.03) << "uniform: the mean sits in the middle";
  EXPECT_EQ(Random::range(2.5f, 2.5f), 2.5f);
}

TEST(RandomTest, SameSeedSameDraws) {
  Random::seed(99);
  const int a = Random::range(0, 1000000);
  const float b = Random::value();
  Random::seed(99);
  // The draws must be repeated in the same order as before, integer first and then float, because
  // each one moves the shared sequence on.
  EXPECT_EQ(Random::range(0, 1000000), a);
  EXPECT_EQ(Random::value(), b);
}

TEST(ColorTest, EightBitComponentsAreDividedBy255AndLerpClamps) {
  constexpr Color c = Color::rgba8(255, 0, 51, 102);
  // 255 / 255 is 1, 51 / 255 is 0.2 and 102 / 255 is 0.4.
  EXPECT_FLOAT_EQ(c.r, 1.0f);
  EXPECT_FLOAT_EQ(c.b, 0.2f);
  EXPECT_FLOAT_EQ(c.a, 0.4f);
  const Color a{0, 0, 0, 0};
  const Color b{1, 0.5f, 0.25f, 1};
  EXPECT_EQ(Color::lerp(a, b, 0.5f), (Color{0.5f, 0.25f, 0.125f, 0.5f}));
  // A factor above 1 counts as 1 and one below 0 counts as 0. Without the clamp, 1.7 would give a
  // red of 1.7.
  EXPECT_EQ(Color::lerp(a, b, 1.7f), b);
  EXPECT_EQ(Color::lerp(a, b, -3.0f), a);
}

struct EulerCase {
  vec3 in;
  vec3 out;
};

class EulerTest : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerTest, ReadsBackInZeroTo360) {
  const auto [in, out] = GetParam();
  const vec3 e = euler_from_quat(quat_from_euler(in));
  for (int i = 0; i < 3; ++i) {
    // The range is half open: a full turn has to read as 0, not as 360.
    EXPECT_GE(e[i], 0.0f);
    EXPECT_LT(e[i], 360.0f);
    // Compares angles around the circle, so that 359.995 counts as close to 0. There the sum is
    // 899.995, its remainder by 360 is 179.995, and taking off 180 leaves -0.005.
    EXPECT_NEAR(std::fmod(e[i] - out[i] + 540.0f, 360.0f) - 180.0f, 0.0f, 1e-2f) << "axis " << i;
  }
}

// The pitch stays away from 90 degrees. There, different pairs of yaw and roll give the same
// rotation, and the angles could not be compared one by one.
INSTANTIATE_TEST_SUITE_P(Angles, EulerTest,
                         ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 0}}, EulerCase{{0, -90, 0}, {0, 270, 0}},
                                           EulerCase{{0, 450, 0}, {0, 90, 0}}, EulerCase{{30, 45, 60}, {30, 45, 60}},
                                           EulerCase{{-10, 0, -20}, {350, 0, 340}},
                                           EulerCase{{0, 0, 180}, {0, 0, 180}}));

TEST(EulerTest, OrderIsZThenXThenY) {
  // A vector is rolled about z first, then pitched about x, then yawed about y.
  const quat q = quat_from_euler({90, 90, 90});
  // The innermost rotation acts first: +x rolls to +y, pitches to +z and yaws to +x. Applied in
  // the reverse order the same three turns would end at -x, so the test tells the orders apart.
  const vec3 expected = glm::angleAxis(glm::radians(90.0f), vec3(0, 1, 0)) *
                        (glm::angleAxis(glm::radians(90.0f), vec3(1, 0, 0)) *
                         (glm::angleAxis(glm::radians(90.0f), vec3(0, 0, 1)) * vec3(1, 0, 0)));
  const vec3 got = q * vec3(1, 0, 0);
  EXPECT_NEAR(glm::distance(got, expected), 0.0f, 1e-5f);
}

TEST(TransformTest, WorldAndLocalValuesAgreeThroughParents) {
  test::TestWorld world;
  Object& parent = world->create_object("p");
  parent.set_position({10, 0, 0});
  parent.set_angles({0, 90, 0});
  parent.set_local_scale(vec3(2));
  Object& child = world->create_object("c", &parent);
  child.set_local_position({1, 0, 0});
  // +x under a 90 degree yaw points to -z; scale 2 doubles it.
  EXPECT_NEAR(glm::distance(child.position(), vec3(10, 0, -2)), 0.0f, 1e-5f);
  // Sets a world position, which has to be turned back into a local one through the parent's
  // offset, yaw and scale. The child's own rotation and scale stay as they were, so it still shows
  // the parent's 90 degrees and factor 2.
  child.set_position({0, 0, 0});
  EXPECT_NEAR(glm::distance(child.position(), vec3(0, 0, 0)), 0.0f, 1e-5f);
  EXPECT_NEAR(child.angles().y, 90.0f, 1e-3f);
  EXPECT_NEAR(child.world_scale().x, 2.0f, 1e-6f);

  // Re-parenting keeps the world pose by default.
  Object& other = world->create_object("o");
  other.set_position({0, 5, 0});
  const vec3 before = child.position();
  child.set_parent(&other);
  EXPECT_NEAR(glm::distance(child.position(), before), 0.0f, 1e-4f);
  EXPECT_EQ(parent.child_count(), 0u);
  EXPECT_EQ(other.child(0), &child);
}

TEST(TransformTest, CachedWorldValuesFollowEveryAncestorChange) {
  test::TestWorld world;
  Object& grand = world->create_object("grand");
  Object& parent = world->create_object("parent", &grand);
  Object& child = world->create_object("child", &parent);
  child.set_local_position({1, 0, 0});
  EXPECT_NEAR(glm::distance(child.position(), vec3(1, 0, 0)), 0.0f, 1e-5f);  // cached now

  grand.set_position({0, 3, 0});
  EXPECT_NEAR(glm::distance(child.position(), vec3(1, 3, 0)), 0.0f, 1e-5f);
  grand.rotate({0, 90, 0});
  // The child sits at +x from the top object; the yaw swings that to -z, and the height of 3 is
  // added to it.
  EXPECT_NEAR(glm::distance(child.position(), vec3(0, 3, -1)), 0.0f, 1e-5f);
  EXPECT_NEAR(child.angles().y, 90.0f, 1e-3f);
  parent.set_local_scale(vec3(3));
  EXPECT_NEAR(child.world_scale().x, 3.0f, 1e-5f);

  // Moved under an object that was itself stale when it arrived.
  Object& other = world->create_object("other");
  (void)child.position();
  other.set_position({10, 0, 0});
  // Passing false keeps the local position instead of the world one: (1, 0, 0) under a parent at x
  // = 10 gives x = 11.
  child.set_parent(&other, false);
  EXPECT_NEAR(glm::distance(child.position(), vec3(11, 0, 0)), 0.0f, 1e-5f);
  // A second move of the new parent shows that the child now follows it, and not just that its
  // position was right once on arrival.
  other.set_position({20, 0, 0});
  EXPECT_NEAR(glm::distance(child.position(), vec3(21, 0, 0)), 0.0f, 1e-5f);
}

TEST(TransformTest, ChildrenByIndexAndName) {
  test::TestWorld world;
  Object& root = world->create_object("root");
  Object& a = world->create_object("a", &root);
  Object& b = world->create_object("b", &root);
  Object& deep = world->create_object("deep", &b);
  EXPECT_EQ(root.child(0), &a);
  EXPECT_EQ(root.child(1), &b);
  EXPECT_EQ(root.find_child("b/deep"), &deep);
  EXPECT_EQ(root.find_child("missing"), nullptr);
  EXPECT_EQ(deep.path(), "root/b/deep");
  EXPECT_EQ(world->find("root/b/deep"), &deep);
  LogCapture log;
  EXPECT_EQ(root.child(5), nullptr);
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
  root.set_active(false);
  EXPECT_FALSE(deep.effective_active());
  EXPECT_TRUE(deep.own_active());
  EXPECT_EQ(world->find("deep"), nullptr) << "find sees active objects only";
}

TEST(TransformTest, AnObjectCannotBecomeItsOwnAncestor) {
  test::TestWorld world;
  Object& a = world->create_object("a");
  Object& b = world->create_object("b", &a);
  LogCapture log;
  // Accepting this would close a loop between a and b. The call is refused with an error, and a
  // stays at the root.
  a.set_parent(&b);
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

TEST(TagTest, FindByTagSeesActiveObjects) {
  test::TestWorld world;
  Object& a = world->create_object("a");
  a.set_tag("Player");
  Object& b = world->create_object("b");
  b.set_tag("Player");
  b.set_active(false);
  EXPECT_TRUE(a.has_tag("Player"));
  EXPECT_EQ(world->find_with_tag("Player"), &a);
  EXPECT_EQ(world->find_all_with_tag("Player").size(), 1u);
}

// Each case destroys the old object (or an ancestor of it) and makes its replacement in the same
// frame; every look-up must see the replacement, before and after the end of the frame.
class Payload : public Component {
 public:
  int generation = 0;
};

// The `look` functions that collect several results return null unless they find exactly one, so
// an old object still being listed fails the case just as a missing new one does.
struct LookupCase {
  const char* name;
  std::function<Object*(Engine&)> look;
};

TEST(LookupTest, LookupsSkipObjectsWaitingToBeDestroyed) {
  const LookupCase cases[] = {
      {"find by name", [](Engine& e) { return e.find("Player"); }},
      {"find by path", [](Engine& e) { return e.find("Holder/Player"); }},
      {"find with tag", [](Engine& e) { return e.find_with_tag("Hero"); }},
      {"find all with tag",
       [](Engine& e) {
         const auto all = e.find_all_with_tag("Hero");
         return all.size() == 1 ? all[0] : nullptr;
       }},
      {"find all with tag into a vector",
       [](Engine& e) {
         std::vector<Object*> out;
         return e.find_all_with_tag("Hero", out) == 1 ? out[0] : nullptr;
       }},
      {"find first",
       [](Engine& e) {
         Payload* p = e.find_first<Payload>();
         return p != nullptr ? &p->object() : nullptr;
       }},
      {"find all",
       [](Engine& e) {
         const auto all = e.find_all<Payload>();
         return all.size() == 1 ? &all[0]->object() : nullptr;
       }},
  };
  // The player stands on its own, or under a holder that is the one destroyed.
  for (const bool under_holder : {false, true}) {
    for (const LookupCase& c : cases) {
      // Without a holder there is no such path to find.
      if (!under_holder && std::string_view(c.name) == "find by path") continue;
      test::TestWorld world;
      // Builds a whole new holder on each call, so for a moment two objects named Holder exist and
      // the path search has to pass over the doomed one.
      auto make = [&](int generation) -> Object& {
        Object* parent = under_holder ? &world->create_object("Holder") : nullptr;
        Object& o = world->create_object("Player", parent);
        o.set_tag("Hero");
        o.add_component<Payload>().generation = generation;
        return o;
      };
      Object& old = make(1);
      world.step();
      // No step follows before the first look-up, so the old object is still waiting to be
      // destroyed when the search runs.
      world->destroy(under_holder ? *old.parent() : old);
      Object& fresh = make(2);
      EXPECT_EQ(c.look(world.engine()), &fresh) << c.name << (under_holder ? ", holder destroyed" : "");
      world.step();
      EXPECT_EQ(c.look(world.engine()), &fresh) << c.name << " after the frame";
    }
  }
}

TEST(LookupTest, ComponentWaitingToBeDestroyedIsNotFound) {
  test::TestWorld world;
  Object& o = world->create_object("o");
  Payload& old = o.add_component<Payload>();
  world.step();
  world->destroy(old);
  Payload& fresh = o.add_component<Payload>();
  EXPECT_EQ(world->find_first<Payload>(), &fresh);
  EXPECT_EQ(world->find_all<Payload>(), std::vector<Payload*>{&fresh});
  world->destroy(fresh, 1.0f);
  EXPECT_EQ(world->find_first<Payload>(), &fresh) << "a destroy with a delay is not pending until it is due";
}

}  // namespace
}  // namespace pb

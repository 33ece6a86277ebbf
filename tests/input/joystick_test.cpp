// JoystickModel: dead zone, linear deflection, clamping at the range, axis signs.
#include "engine/input/joystick.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"

namespace pb {
namespace {

struct StickCase {
  const char* name;
  vec2 drag;  // from the origin, screen pixels (y down)
  vec2 axes;  // expected (horizontal, vertical up)
};

// range 110, dead zone 10: deflection = (distance - 10) / 100, capped at 1.
class JoystickAxes : public ::testing::TestWithParam<StickCase> {};

TEST_P(JoystickAxes, DragGivesTheExpectedAxes) {
  const StickCase& c = GetParam();
  JoystickModel stick({110.0f, 10.0f});
  // The origin is away from (0, 0), so the axes come out right only if the drag is measured from
  // the point given to begin().
  const vec2 origin(200.0f, 1500.0f);
  stick.begin(origin);
  stick.drag(origin + c.drag);
  EXPECT_NEAR(stick.horizontal(), c.axes.x, 1e-5f);
  EXPECT_NEAR(stick.vertical(), c.axes.y, 1e-5f);
  // The limit is on the length of the pair, not on each axis: a drag of (300, -300) gives about
  // (0.707, 0.707) and not (1, 1). The small margins allow for float rounding.
  EXPECT_LE(glm::length(stick.axes()), 1.0f + 1e-6f);
  EXPECT_LE(glm::length(stick.knob_offset()), 110.0f + 1e-4f);
}

// About 0.7071, the size of each axis when a full deflection points exactly along a diagonal.
const float diag = std::sqrt(0.5f);
// The drag (6, -8) is 10 px long, so (10 - 10) / 100 = 0. HalfRight gives (60 - 10) / 100 = 0.5.
// Up the screen is negative y, which turns into positive vertical.
INSTANTIATE_TEST_SUITE_P(Cases, JoystickAxes,
                         ::testing::Values(StickCase{"Centre", {0.0f, 0.0f}, {0.0f, 0.0f}},
                                           StickCase{"InsideDeadZone", {6.0f, -8.0f}, {0.0f, 0.0f}},
                                           StickCase{"OnDeadZoneEdge", {10.0f, 0.0f}, {0.0f, 0.0f}},
                                           StickCase{"HalfRight", {60.0f, 0.0f}, {0.5f, 0.0f}},
                                           StickCase{"FullUpIsPositiveVertical", {0.0f, -110.0f}, {0.0f, 1.0f}},
                                           StickCase{"FarDownClampsToMinusOne", {0.0f, 400.0f}, {0.0f, -1.0f}},
                                           StickCase{"FarLeftClamps", {-1000.0f, 0.0f}, {-1.0f, 0.0f}},
                                           StickCase{"FarDiagonalStaysOnUnitCircle", {300.0f, -300.0f}, {diag, diag}}),
                         [](const ::testing::TestParamInfo<StickCase>& p) { return std::string(p.param.name); });

TEST(Joystick, ReleaseAndIdleDragsReadZero) {
  // With no dead zone the deflection is distance / range, so the 50 px drag below gives 50 / 100 =
  // 0.5.
  JoystickModel stick({100.0f, 0.0f});
  stick.drag({500.0f, 0.0f});  // not pressed yet: ignored
  EXPECT_EQ(stick.axes(), vec2(0.0f));
  stick.begin({0.0f, 0.0f});
  stick.drag({50.0f, 0.0f});
  EXPECT_NEAR(stick.horizontal(), 0.5f, 1e-6f);
  // Ending the press brings the axes back to zero by itself, without a drag back to the origin.
  stick.end();
  EXPECT_FALSE(stick.active());
  EXPECT_EQ(stick.axes(), vec2(0.0f));
}

TEST(Joystick, UnusableSettingsAreRefusedWithAnError) {
  LogCapture log;
  JoystickModel stick({100.0f, 10.0f});
  // Deflection is divided by range minus dead zone, which would be zero here. Refused settings are
  // dropped whole, so both old values stay.
  stick.set_settings({10.0f, 10.0f});  // range must exceed the dead zone
  // Here the range does exceed the dead zone, so it is the negative values that get it refused.
  stick.set_settings({-1.0f, -5.0f});
  EXPECT_EQ(stick.settings().range, 100.0f);
  EXPECT_EQ(stick.settings().dead_zone, 10.0f);
  EXPECT_EQ(log.count(LogLevel::Error), 2u);
}

}  // namespace
}  // namespace pb

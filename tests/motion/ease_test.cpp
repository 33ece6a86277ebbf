// Easing curves: shares at chosen fractions, end points, clamping, names and keyframed curves.
#include "engine/motion/ease.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"

namespace pb {
namespace {

struct EaseCase {
  Ease ease;
  float t;
  float expected;
};

class EaseTable : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseTable, ShareAtFraction) {
  const EaseCase c = GetParam();
  // The curve's name and the fraction are printed on failure, as the generated case names do not
  // tell which curve it was.
  EXPECT_NEAR(ease_share(c.ease, c.t), c.expected, 1e-4f) << ease_name(c.ease) << " at " << c.t;
}

// Some of the values worked out: QuadInOut is 2 × 0.25² = 0.125 at a quarter and 1 - 2 × 0.25² =
// 0.875 at three quarters; CubicOut at a half is 1 - 0.5³ = 0.875; CircIn at 0.6 is 1 - √(1 -
// 0.36) = 0.2.
INSTANTIATE_TEST_SUITE_P(
    Curves, EaseTable,
    ::testing::Values(EaseCase{Ease::Linear, 0.25f, 0.25f}, EaseCase{Ease::QuadIn, 0.5f, 0.25f},
                      EaseCase{Ease::QuadOut, 0.5f, 0.75f}, EaseCase{Ease::QuadInOut, 0.25f, 0.125f},
                      EaseCase{Ease::QuadInOut, 0.75f, 0.875f}, EaseCase{Ease::QuadInOut, 0.5f, 0.5f},
                      EaseCase{Ease::CubicOut, 0.5f, 0.875f},
                      // BackIn pulls back below the start before it goes: 2.70158 t³ − 1.70158 t².
                      EaseCase{Ease::BackIn, 0.5f, -0.0876975f}, EaseCase{Ease::CircIn, 0.6f, 0.2f},
                      // The spring overshoots past 1 and comes back under it before settling.
                      EaseCase{Ease::Spring, 0.25f, 0.6633367f}, EaseCase{Ease::Spring, 0.5f, 1.0510158f},
                      EaseCase{Ease::Spring, 0.58f, 1.0842135f}, EaseCase{Ease::Spring, 0.8f, 0.9723576f},
                      // Outside 0..1 the fraction is clamped.
                      EaseCase{Ease::QuadIn, -1.0f, 0.0f}, EaseCase{Ease::BackIn, 2.0f, 1.0f},
                      EaseCase{Ease::Spring, 1.5f, 1.0f}));

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
  // Walks the enum by number, so it relies on Custom being the last entry and on there being no
  // gaps. A curve added after Custom would not be checked here.
  for (int i = 0; i <= static_cast<int>(Ease::Custom); ++i) {
    const auto e = static_cast<Ease>(i);
    EXPECT_NEAR(ease_share(e, 0.0f), 0.0f, 1e-6f) << ease_name(e);
    EXPECT_NEAR(ease_share(e, 1.0f), 1.0f, 1e-6f) << ease_name(e);
    // Names have to survive the round trip, or a curve looked up by its own name would fall back
    // to Linear.
    EXPECT_EQ(ease_from_name(ease_name(e)), e);
  }
}

// NaN fails every ordered comparison, so a clamp to 0..1 does not necessarily catch it; it has to
// come out as exactly 0.
TEST(Ease, NaNFractionReadsAsStart) { EXPECT_EQ(ease_share(Ease::QuadOut, std::nanf("")), 0.0f); }

TEST(Ease, UnknownNameLogsAndFallsBackToLinear) {
  LogCapture log;
  EXPECT_EQ(ease_from_name("InOutQuad"), Ease::Linear);
  EXPECT_TRUE(log.contains("InOutQuad"));
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

TEST(EaseCurve, KeysAreSortedAndJoinedByLines) {
  // Given out of order on purpose. At 0.25 the value is halfway from 0 to 0.8, so 0.4; at 0.75 it
  // is halfway from 0.8 to 1, so 0.9. Outside the keys the nearest end value holds.
  const EaseCurve curve({{1.0f, 1.0f}, {0.0f, 0.0f}, {0.5f, 0.8f}});
  EXPECT_FLOAT_EQ(curve(0.25f), 0.4f);
  EXPECT_FLOAT_EQ(curve(0.75f), 0.9f);
  EXPECT_FLOAT_EQ(curve(-1.0f), 0.0f);
  EXPECT_FLOAT_EQ(curve(2.0f), 1.0f);
}

TEST(EaseCurve, EmptyCurveIsIdentityAndBadKeysAreDropped) {
  EXPECT_FLOAT_EQ(EaseCurve()(0.3f), 0.3f);
  // The key with a NaN value is left out, and the two that remain form a straight line, so 0.5
  // gives 0.5.
  const EaseCurve curve({{0.0f, 0.0f}, {0.5f, std::nanf("")}, {1.0f, 1.0f}});
  EXPECT_EQ(curve.keys().size(), 2u);
  EXPECT_FLOAT_EQ(curve(0.5f), 0.5f);
}

TEST(EaseCurve, SampledCurveFollowsItsFunction) {
  const EaseCurve curve = EaseCurve::sampled(spring_share, 201);
  // Straight lines between samples cut slightly across a bending curve, so the tolerance is wider
  // than for the exact curves.
  for (float t : {0.1f, 0.33f, 0.58f, 0.9f}) EXPECT_NEAR(curve(t), spring_share(t), 2e-3f) << t;

  LogCapture log;
  // Without a function to sample, the error is logged once and the result acts like an empty
  // curve, returning its input.
  const EaseCurve bad = EaseCurve::sampled(nullptr);
  EXPECT_FLOAT_EQ(bad(0.7f), 0.7f);
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

}  // namespace
}  // namespace pb

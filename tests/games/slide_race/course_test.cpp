// The course as content: its ride time, where a shoot-out can land, the lanes and the trough's shape.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/motion/spline.h"
#include "games/slide_race/slide_course.h"

namespace pb::slide {
namespace {

const Spline& axis() {
  static const Spline s(course_points());
  return s;
}

float horizontal(const vec3& a, const vec3& b) { return glm::length(vec2(a.x - b.x, a.z - b.z)); }

TEST(Course, ARideAtTheGrowingSpeedTakesBetweenSixtyAndNinetySeconds) {
  // The player starts 9 m in at 6 m/s; the speed grows by 0.5 at once and every 3 s after.
  const float length = axis().length() - 9.0f;
  float t = 0.0f;
  float ridden = 0.0f;
  while (ridden < length) {
    ridden += (6.5f + 0.5f * std::floor(t / 3.0f)) / 60.0f;
    t += 1.0f / 60.0f;
  }
  EXPECT_GT(t, 60.0f);
  EXPECT_LT(t, 90.0f);
}

TEST(Course, EveryLandingLegRunsBesideAHigherStretchWithinAFlightsReach) {
  const auto legs = landing_legs();
  ASSERT_GE(legs.size(), 2u);
  for (const LandingLeg& leg : legs) {
    float reachable = 0.0f;
    for (float d = leg.from + 20.0f; d < leg.to - 20.0f; d += 10.0f) {
      const vec3 p = axis().point_at_distance(d);
      float best = 1e9f;
      float height = 0.0f;
      for (float e = 0.0f; e < leg.from - 10.0f; e += 1.0f) {
        const vec3 q = axis().point_at_distance(e);
        if (horizontal(p, q) < best) {
          best = horizontal(p, q);
          height = q.y - p.y;
        }
      }
      EXPECT_GT(best, 2.0f * kSlideRadius + 1.0f) << "stretches keep apart at " << d;
      EXPECT_GT(height, 0.0f) << "the neighbour is higher at " << d;
      // A shoot-out carries the rider about 3.5 m sideways; steering in the air covers the rest.
      if (best < 16.0f) reachable += 10.0f;
    }
    EXPECT_GE(reachable, 60.0f) << "the leg from " << leg.from;
  }
}

TEST(Course, StretchesApartAlongTheCourseNeverOverlap) {
  const float length = axis().length();
  for (float a = 0.0f; a < length; a += 4.0f) {
    const vec3 p = axis().point_at_distance(a);
    for (float b = a + 40.0f; b < length; b += 4.0f) {
      const vec3 q = axis().point_at_distance(b);
      const bool stacked = std::abs(p.y - q.y) > 2.0f * kSlideRadius + 1.0f;
      EXPECT_TRUE(stacked || horizontal(p, q) > 2.0f * kSlideRadius + 0.5f) << a << " and " << b;
    }
  }
}

TEST(Course, LanesSitOnTheTroughAndEndAtTheFinish) {
  const vec3 finish = axis().point_at(1.0f);
  for (const float lateral : {-1.4f, 0.0f, 0.8f, 1.35f}) {
    const Spline lane(lane_points(axis(), 6.0f, lateral));
    EXPECT_LT(glm::distance(lane.point_at(1.0f), finish), 1.6f) << lateral;
    for (float f = 0.05f; f < 1.0f; f += 0.1f) {
      // A rider hanging kSlideRadius below the lane touches the trough's surface.
      const vec3 rider = lane.point_at(f) - vec3(0.0f, kSlideRadius, 0.0f);
      const SplineHit hit = axis().nearest(lane.point_at(f));
      EXPECT_NEAR(glm::distance(rider, hit.point), kSlideRadius, 0.25f) << lateral << " at " << f;
    }
  }
}

}  // namespace
}  // namespace pb::slide

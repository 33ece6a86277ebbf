// The game's content: colour lists players can tell apart, the level table, the obstacle pairs
// and the wheel templates' shape.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

#include "engine/core/random.h"
#include "games/wheel_shooting/circle_turns.h"
#include "tests/games/wheel_shooting/wheel_fixture.h"

namespace pb::wheel::test {
namespace {

// Colour-vision deficiency simulation (full dichromacy) in linear RGB, then CIE Lab distance.
using Mat = std::array<std::array<float, 3>, 3>;
// Each matrix maps linear RGB to what one kind of eye sees. Every row sums to 1, so greys and
// white pass through unchanged and only hues collapse. The first is the identity, ordinary sight.
constexpr std::array<Mat, 4> kViews{{
    {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {{{0.152286f, 1.052583f, -0.204868f}, {0.114503f, 0.786281f, 0.099216f}, {-0.003882f, -0.048116f, 1.051998f}}},
    {{{0.367322f, 0.860646f, -0.227968f}, {0.280085f, 0.672501f, 0.047413f}, {-0.011820f, 0.042940f, 0.968881f}}},
    {{{1.255528f, -0.076749f, -0.178779f}, {-0.078411f, 0.930809f, 0.147602f}, {0.004733f, 0.691367f, 0.303900f}}},
}};
// Indexed in step with kViews: a matrix added or moved there needs its name moved here, or
// failures blame the wrong eye.
constexpr std::array<const char*, 4> kViewNames{"normal", "protan", "deutan", "tritan"};

// Decodes the colour to linear light, applies the view's matrix, converts to XYZ and then to Lab,
// where plain distance roughly follows perceived difference. White comes out at about L 100, a 0,
// b 0 in every view.
std::array<float, 3> lab(const Color& c, const Mat& m) {
  // The matrices hold for linear light only, so the sRGB curve is undone first.
  const auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  const std::array<float, 3> in{lin(c.r), lin(c.g), lin(c.b)};
  std::array<float, 3> l{};
  for (int i = 0; i < 3; ++i) {
    float v = 0.0f;
    for (int j = 0; j < 3; ++j) v += m[i][j] * in[j];
    // Negative coefficients can push a channel out of range: pure blue through the protan matrix
    // gives red -0.205, which becomes 0.
    l[i] = std::clamp(v, 0.0f, 1.0f);
  }
  // Dividing x and z by the white point makes white 1 on all three axes, so greys get a and b near
  // 0.
  const float x = (0.4124f * l[0] + 0.3576f * l[1] + 0.1805f * l[2]) / 0.95047f;
  const float y = 0.2126f * l[0] + 0.7152f * l[1] + 0.0722f * l[2];
  const float z = (0.0193f * l[0] + 0.1192f * l[1] + 0.9505f * l[2]) / 1.08883f;
  // The cube root is too steep near black, so a straight line replaces it there; both give about
  // 0.207 at the 0.008856 joint.
  const auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
  return {116.0f * f(y) - 16.0f, 500.0f * (f(x) - f(y)), 200.0f * (f(y) - f(z))};
}

float distance(const Color& a, const Color& b, const Mat& m) {
  const auto p = lab(a, m);
  const auto q = lab(b, m);
  return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

TEST(ColorLists, EveryListCoversTheLongestLevelAndStaysApartForEveryEye) {
  // The longest level uses wheel objects up to 7; a finished wheel sits under the one in play.
  std::set<std::string_view> titles;
  for (const ColorList& list : color_lists()) {
    titles.insert(list.title);
    // An assert, since a short list makes the comparisons below pointless; index 7 needs eight
    // entries.
    ASSERT_GE(list.colors.size(), 8u) << list.title;
    for (std::size_t n = 0; n < list.colors.size(); ++n) {
      for (std::size_t v = 0; v < kViews.size(); ++v) {
        // Paint has to show against unpainted segments too, in all four views, hence the stricter
        // limit of 25.
        EXPECT_GE(distance(list.colors[n], kDiscColor, kViews[v]), 25.0f)
            << list.title << " colour " << n << " against the free segments, " << kViewNames[v];
        // Only consecutive colours are compared, as only those meet on screen; colours further
        // apart in a list may look alike.
        if (n > 0) {
          EXPECT_GE(distance(list.colors[n], list.colors[n - 1], kViews[v]), 20.0f)
              << list.title << " colours " << n - 1 << " and " << n << ", " << kViewNames[v];
        }
      }
    }
  }
  // The set drops duplicates, so two lists sharing a title leave it short of the count.
  EXPECT_EQ(titles.size(), static_cast<std::size_t>(kColorListCount)) << "each card has its own name";
}

// A control for the test above: it uses the same limit of 20, so a broken matrix or conversion
// that finds everything distinct fails here.
TEST(ColorLists, TheCheckTellsCloseColoursApart) {
  // Red and green of equal lightness look alike to a deuteranope: the check must say so.
  const Color red = Color::rgba8(200, 90, 60);
  const Color green = Color::rgba8(120, 130, 40);
  EXPECT_GT(distance(red, green, kViews[0]), 20.0f);
  EXPECT_LT(distance(red, green, kViews[2]), 20.0f);
}

TEST(HurdleMakers, EachDrawsOneSegmentFromEachOfItsPairsAndNeverTheGemSegments) {
  std::set<int> ever;
  for (int maker = 1; maker <= 7; ++maker) {
    const auto pairs = hurdle_pairs(maker);
    EXPECT_EQ(pairs.size(), static_cast<std::size_t>(maker));
    for (const auto& p : pairs) {
      EXPECT_EQ(p[1], p[0] + 1) << "neighbours";
      // Gathers the segments of all seven makers, so the checks after the loop cover every
      // obstacle position at once.
      ever.insert(p[0]);
      ever.insert(p[1]);
    }
  }
  EXPECT_TRUE(hurdle_pairs(0).empty());
  EXPECT_TRUE(hurdle_pairs(8).empty());
  for (int never : {0, 3, 6, 7, 10, 13, 14, 17, 20, 21}) EXPECT_EQ(ever.count(never), 0u) << never;
  for (int t = 0; t < 4; ++t) {
    for (int gem : gem_segments(t)) EXPECT_EQ(ever.count(gem), 0u) << "template " << t << " gem " << gem;
  }
}

class Templates : public WheelGame {};

TEST_F(Templates, WheelsHaveTwentyFourSegmentsThenTheDiscAndTheirPatternFirst) {
  start();
  for (int t = 0; t < 4; ++t) {
    Object* w = world->instantiate("round" + std::to_string(t), vec3(0.0f, 40.0f, 0.0f), quat(1.0f, 0, 0, 0));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->has_tag(kWheelTag));
    ASSERT_EQ(w->child_count(), 25u);
    EXPECT_NE(dynamic_cast<CircleTurn*>(w->components().front().get()), nullptr) << "the pattern comes first";
    int gems = 0;
    for (int i = 0; i < kSegments; ++i) {
      Object& s = *w->child(static_cast<std::size_t>(i));
      EXPECT_NE(s.get_component<Collider>(), nullptr);
      EXPECT_FALSE(renderer_on(s)) << "a free segment shows no paint";
      // On a fresh wheel the gems are the segments' only children, so summing child counts counts
      // gems.
      gems += static_cast<int>(s.child_count());
    }
    EXPECT_EQ(gems, static_cast<int>(gem_segments(t).size()));
    EXPECT_EQ(w->child(kDiscChild)->get_component<Collider>(), nullptr) << "the disc never meets a ball";
  }
}

TEST_F(Templates, MakeHurdlesSevenPaintsSevenDistinctSegmentsInTheWheelsColour) {
  start();
  BallScript::currentCircleNo = 0;
  LevelsHandlerScript::CurrentColor = Color::rgba8(10, 200, 30);
  for (int seed = 0; seed < 5; ++seed) {
    Random::seed(static_cast<std::uint64_t>(seed));
    Object* w = wheel(0);
    // The same wheel serves all five seeds; without clearing the tags, obstacles from earlier
    // seeds would add to the count of 7 and could fill both halves of a pair.
    for (int i = 0; i < kSegments; ++i) w->child(static_cast<std::size_t>(i))->set_tag("Untagged");
    world->find_first<LevelsHandlerScript>()->MakeHurdles7();
    EXPECT_EQ(painted(*w), 7);
    for (const auto& p : hurdle_pairs(7)) {
      const bool a = segment(0, p[0]).has_tag(kPaintedTag);
      const bool b = segment(0, p[1]).has_tag(kPaintedTag);
      // One from each of seven pairs, with a total of 7, also proves that nothing outside the
      // pairs was painted.
      EXPECT_NE(a, b) << "exactly one of " << p[0] << ", " << p[1];
      EXPECT_EQ(drawn(segment(0, a ? p[0] : p[1])), LevelsHandlerScript::CurrentColor);
    }
  }
}

// Obstacles wear the player's colour; each carries a dark stripe (its mark) that a player tells
// from paint without hue. The mark goes with the obstacle: off on a wheel back from its pool and
// on a finished wheel, which shows as one filled disc.
TEST_F(Templates, ObstaclesAndOnlyObstaclesCarryTheirMark) {
  start({{"C_Level", 21}, {"hearts", 50}});
  Object& w = *wheel(1);
  const auto marked = [&](int i) { return obstacle_mark(w, i)->own_active(); };
  int marks = 0;
  for (int i = 0; i < kSegments; ++i) {
    ASSERT_NE(obstacle_mark(w, i), nullptr) << i;
    EXPECT_EQ(marked(i), segment(1, i).has_tag(kPaintedTag)) << "segment " << i;
    marks += marked(i) ? 1 : 0;
  }
  EXPECT_EQ(marks, 1) << "level 21's first wheel carries one obstacle";
  // Weighs the stored channel values directly, without the decoding that lab does; the 0.35 limits
  // below are on this scale.
  const auto luma = [](const Color& k) { return 0.2126f * k.r + 0.7152f * k.g + 0.0722f * k.b; };
  for (int i = 0; i < kSegments; ++i) {
    if (!marked(i)) continue;
    EXPECT_GT(std::abs(luma(drawn(*obstacle_mark(w, i))) - luma(drawn(segment(1, i)))), 0.35f)
        << "the mark on the obstacle's own colour";
  }
  for (const ColorList& list : color_lists()) {
    for (const Color& c : list.colors) {
      EXPECT_GT(std::abs(luma(obstacle_mark_colour(c)) - luma(c)), 0.35f)
          << list.title << ": the mark stands out on every colour by lightness alone";
    }
  }

  // A segment painted by the player carries none.
  int free_one = 0;
  while (segment(1, free_one).has_tag(kPaintedTag)) ++free_one;
  // The strike tags the segment as painted, so from here on the tag alone no longer implies a
  // mark.
  strike(segment(1, free_one));
  EXPECT_FALSE(marked(free_one));

  // The number of shots is fixed before the first one, so the loop doesn't depend on how the count
  // changes while balls are in flight.
  for (int left = round->balls_left(); left > 0; --left) round->HitBall();
  world.advance(1.0);
  // Confirms the wheel really was finished; otherwise the missing marks below would prove nothing.
  ASSERT_EQ(round->circle_number(), 2);
  for (int i = 0; i < kSegments; ++i) EXPECT_FALSE(marked(i)) << "finished wheel, segment " << i;
  make_like_new(w);
  for (int i = 0; i < kSegments; ++i) EXPECT_FALSE(marked(i)) << "back from the pool, segment " << i;
}

TEST_F(Templates, SteadyWheelsTurnOppositeWaysTwentyDegreesApart) {
  start({{"C_Level", 12}});
  Object* a = world->instantiate("round0", vec3(30.0f, 0.0f, 0.0f), quat(1.0f, 0, 0, 0));
  Object* b = world->instantiate("round1", vec3(-30.0f, 0.0f, 0.0f), quat(1.0f, 0, 0, 0));
  world.advance(0.5);  // dropped and turning
  const float ya = a->angles().y;
  const float yb = b->angles().y;
  world.advance(0.25);
  // Takes the short way round the circle: from 350 to 20 degrees is +30, not -330. It holds while
  // the real turn stays under 180 degrees, hence the brief quarter second.
  const auto turned = [](float from, float to) { return std::remainder(to - from, 360.0f); };
  // At 120 degrees a second the first wheel gains 30 degrees; the second, at -140, loses 35. The
  // 1.5 degrees of slack absorb frame stepping.
  EXPECT_NEAR(turned(ya, a->angles().y), 120.0f * 0.25f, 1.5f);
  EXPECT_NEAR(turned(yb, b->angles().y), -140.0f * 0.25f, 1.5f);
}

}  // namespace
}  // namespace pb::wheel::test

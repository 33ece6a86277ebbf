// Layout: canvas scale at different window sizes and screen rects from anchors, pivot, position, size.
#include <gtest/gtest.h>

#include "tests/ui/ui_fixture.h"

namespace pb::test {
namespace {

// Checks the arithmetic that turns anchors, pivot, position and size into window rectangles, and
// the canvas scale that goes into it. The table cases each open a world at a given window size,
// place one rect directly under a canvas and compare screen_rect() with the expected rectangle.
// The remaining tests cover the scale blend, rects inside scaled rects and objects that have no
// rect. Placement counts y up from the bottom while expected rectangles count y down from the top,
// so each new case has to flip y.
struct LayoutCase {
  const char* name;
  vec2 screen;
  vec2 anchor_min, anchor_max, pivot, position, size_offset;
  Rect expected;  // window pixels, y down
};

// 1080x1920 gives scale 1; 540x960 gives 0.5 both ways; 1080x960 (wide) gives sqrt(1 * 0.5).
const LayoutCase kLayoutCases[] = {
    {"centre_fixed_size",
     {1080, 1920},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {200, 100},
     {440, 910, 200, 100}},
    {"centre_fixed_size_half_window",
     {540, 960},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {200, 100},
     {220, 455, 100, 50}},
    {"top_left_corner_pivot", {1080, 1920}, {0, 1}, {0, 1}, {0, 1}, {20, -30}, {300, 120}, {20, 30, 300, 120}},
    {"top_left_corner_pivot_half_window", {540, 960}, {0, 1}, {0, 1}, {0, 1}, {20, -30}, {300, 120}, {10, 15, 150, 60}},
    {"bottom_stretch_band", {1080, 1920}, {0, 0}, {1, 0}, {0.5f, 0}, {0, 50}, {-100, 200}, {50, 1670, 980, 200}},
    {"bottom_stretch_band_half_window",
     {540, 960},
     {0, 0},
     {1, 0},
     {0.5f, 0},
     {0, 50},
     {-100, 200},
     {25, 835, 490, 100}},
    {"full_stretch_with_margin", {1080, 1920}, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20, 1040, 1880}},
    {"right_pivot_moves_left_edge",
     {1080, 1920},
     {1, 0.5f},
     {1, 0.5f},
     {1, 0.5f},
     {-10, 0},
     {100, 100},
     {970, 910, 100, 100}},
};

// The table runs under the suite name Cases/Layout, which lets the plain tests below use Layout as
// their own suite name.
class Layout : public ::testing::TestWithParam<LayoutCase> {};

// Take bottom_stretch_band: the anchors span 1080, and the offset of -100 leaves 980, centred by
// the pivot at x = 50. The bottom edge sits 50 up and the height is 200, so the top is at 250 up,
// which is 1920 - 250 = 1670 down. In the half window every one of these is halved: 25, 835, 490,
// 100.
TEST_P(Layout, ScreenRectFollowsAnchorsAndPivot) {
  const LayoutCase& c = GetParam();
  UiWorld w(c.screen);
  Object& root = w.canvas();
  Object& e = w.world->create_object("E", &root);
  e.add_component<UiRect>().place(c.anchor_min, c.anchor_max, c.pivot, c.position, c.size_offset);
  // Read with no frame stepped since place(), so the rect has to be current on demand.
  const Rect r = e.get_component<UiRect>()->screen_rect();
  EXPECT_NEAR(r.x, c.expected.x, 0.01f);
  EXPECT_NEAR(r.y, c.expected.y, 0.01f);
  EXPECT_NEAR(r.w, c.expected.w, 0.01f);
  EXPECT_NEAR(r.h, c.expected.h, 0.01f);
}

// The case name becomes part of the test name, so it must be unique and hold just letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Layout, ::testing::ValuesIn(kLayoutCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(Layout, CanvasScaleBlendsWidthAndHeight) {
  struct Case {
    vec2 screen;
    // 0 follows the width ratio and 1 the height ratio. At 1080x960 these are 1 and 0.5, and a
    // match of 0.5 gives 1^0.5 x 0.5^0.5 = 0.70711.
    float match;
    float scale;
  } cases[] = {
      {{1080, 1920}, 0.5f, 1.0f}, {{540, 960}, 0.5f, 0.5f},      {{1080, 960}, 0.0f, 1.0f},
      {{1080, 960}, 1.0f, 0.5f},  {{1080, 960}, 0.5f, 0.70711f},
  };
  for (const Case& c : cases) {
    UiWorld w(c.screen);
    Object& root = w.canvas();
    Canvas& canvas = *root.get_component<Canvas>();
    canvas.match = c.match;
    EXPECT_NEAR(canvas.scale_factor(), c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y << " match " << c.match;
    // The canvas grows as its scale shrinks: at 0.70711 it is about 1527 units wide, which is 1080
    // pixels again.
    EXPECT_NEAR(canvas.size().x * canvas.scale_factor(), c.screen.x, 0.01f);
  }
}

TEST(Layout, NestedRectsAndParentScale) {
  UiWorld w;
  Object& root = w.canvas();
  Object& panel = w.element(root, "Panel", {540, 960}, {400, 400});
  Object& child = w.world->create_object("Child", &panel);
  // The child's top-right quarter of the panel.
  child.add_component<UiRect>().place({0.5f, 0.5f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  Rect r = child.get_component<UiRect>()->screen_rect();
  // The panel spans x 340 to 740 and y 760 to 1160 up. Its top right quarter starts at x 540 and
  // ends at 1160 up, which is 1920 - 1160 = 760 down.
  EXPECT_EQ(r, (Rect{540, 760, 200, 200}));

  // Scaling the panel about its pivot (its centre) scales the child's place and size with it.
  panel.set_local_scale({0.5f, 0.5f, 1.0f});
  r = child.get_component<UiRect>()->screen_rect();
  // The child's lower left corner is the panel's centre and stays put, while its 200 units up and
  // right become 100: the top is now 960 - 100 = 860.
  EXPECT_EQ(r, (Rect{540, 860, 100, 100}));
  EXPECT_EQ(child.get_component<UiRect>()->size(), vec2(200, 200)) << "size() is before scale";
}

TEST(Layout, ObjectWithoutRectPassesParentRectOn) {
  UiWorld w;
  Object& root = w.canvas();
  Object& panel = w.element(root, "Panel", {540, 960}, {400, 400});
  Object& plain = w.world->create_object("Plain", &panel);
  Object& child = w.world->create_object("Child", &plain);
  child.add_component<UiRect>().stretch();
  // Stretching fills the nearest rect above, the panel's, through the plain object: 540 - 200 =
  // 340 and 960 - 200 = 760.
  EXPECT_EQ(child.get_component<UiRect>()->screen_rect(), (Rect{340, 760, 400, 400}));
}

}  // namespace
}  // namespace pb::test

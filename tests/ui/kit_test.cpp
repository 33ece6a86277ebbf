// The collection's interface kit: rounded images, styled buttons that sink when pressed, panels.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/build.h"
#include "tests/ui/ui_fixture.h"

namespace pb::test {
namespace {

// Canvas units at the reference size are screen pixels; y runs down on screen.
struct Piece {
  // x and y are the top left corner, because pieces() fills them with the smallest coordinates.
  float x, y, w, h;
};
// Turns each run of four vertices into one bounding box. Three corners of an upright rectangle
// already span its full width and height, so the fourth is not read. Writing the loop test as q +
// 3 < size keeps an empty batch from wrapping the unsigned size below zero.
std::vector<Piece> pieces(const Batch2D& b) {
  std::vector<Piece> out;
  const auto& v = b.vertices();
  for (std::size_t q = 0; q + 3 < v.size(); q += 4) {
    const float x0 = std::min({v[q].position.x, v[q + 1].position.x, v[q + 2].position.x});
    const float x1 = std::max({v[q].position.x, v[q + 1].position.x, v[q + 2].position.x});
    const float y0 = std::min({v[q].position.y, v[q + 1].position.y, v[q + 2].position.y});
    const float y1 = std::max({v[q].position.y, v[q + 1].position.y, v[q + 2].position.y});
    out.push_back({x0, y0, x1 - x0, y1 - y0});
  }
  return out;
}

TEST(RoundedImage, CornersKeepTheirSizeAndStayWithinHalfTheShorterSide) {
  struct Case {
    vec2 size;
    float radius;
    float corner;  // the corner pieces' side on screen
  };
  // A radius below half the shorter side is used as given: 30 is under both 200 / 2 and 120 / 2.
  // The last case asks for 200 on an 80 high card and gets 80 / 2 = 40.
  for (const Case& c : {Case{{400, 200}, 30, 30}, Case{{900, 120}, 30, 30}, Case{{300, 80}, 200, 40}}) {
    UiWorld w;
    Object& root = w.canvas();
    Image& img = w.image(root, "Card", {540, 960}, c.size);
    img.corner_radius = c.radius;
    w.world.step();
    const std::vector<Piece> ps = pieces(w.ui->batch());
    // Four corners at least, and at most the nine cells of a 3 x 3 grid. Corners of 40 on a height
    // of 80 leave a middle row of no height, and the size checks below demand that such empty
    // cells are not drawn.
    ASSERT_GE(ps.size(), 4u) << c.size.x;
    ASSERT_LE(ps.size(), 9u);
    // Relies on the top left corner being the first quad in the batch; a new drawing order would
    // break this check.
    EXPECT_FLOAT_EQ(ps.front().w, c.corner) << "top-left corner of " << c.size.x << "x" << c.size.y;
    EXPECT_FLOAT_EQ(ps.front().h, c.corner);
    // A gap between pieces lowers the sum and an overlap raises it, so 400 x 200 has to add up to
    // 80000.
    float area = 0.0f;
    for (const Piece& p : ps) {
      EXPECT_GT(p.w, 0.0f);
      EXPECT_GT(p.h, 0.0f);
      area += p.w * p.h;
    }
    EXPECT_NEAR(area, c.size.x * c.size.y, 0.5f) << "the pieces tile the rect exactly";
  }
}

TEST(RoundedImage, SpritesAndFilledBarsAreNotRounded) {
  UiWorld w;
  Object& root = w.canvas();
  Image& icon = w.image(root, "Icon", {300, 300}, {100, 100});
  icon.sprite = "icon/heart";
  icon.corner_radius = 20;
  Image& bar = w.image(root, "Bar", {700, 300}, {300, 40});
  bar.type = Image::Type::Filled;
  bar.set_fill_amount(0.5f);
  bar.corner_radius = 20;
  w.world.step();
  // One quad each: a rounded version would have added at least the four corner pieces.
  EXPECT_EQ(w.ui->batch().quad_count(), 2u);
}

struct KitButton : ::testing::Test {
  UiWorld w;
  // Must stay below w, since members are initialised in the order they are declared and this one
  // calls w.canvas().
  Object& root = w.canvas();
  int clicks = 0;
  ui::ButtonStyle style{.face = Color::rgba8(40, 120, 250), .depth = 20.0f};

  // The style is passed when the button is built, so a test changes it before calling make(). The
  // anchors are shares of the canvas: 0.4 to 0.6 across and 0.4 to 0.5 up from the bottom.
  Button& make(std::string_view caption) {
    return ui::button(root, "Go", {0.4f, 0.4f}, {0.6f, 0.5f}, style, caption, "ClickGo", [this] { ++clicks; });
  }
  // Dereferences without a check, so it needs a button from make() with its "Face" child in place.
  UiRect& face(Button& b) { return *b.object().find_child("Face")->get_component<UiRect>(); }
};

TEST_F(KitButton, FaceSinksOntoItsLipWhilePressedAndComesBackExactly) {
  Button& b = make("GO");
  w.world.step();
  // Halfway between the anchors 0.4 and 0.5 is 0.45 of the height, canvas y 864; px() turns that
  // into window y 1920 - 864 = 1056.
  const vec2 centre = px(540, 0.45f * 1920);
  const float rest = face(b).anchored_position.y;
  // Repeated because an error in restoring the position would add up over the rounds and show
  // against the one rest value read before the first press.
  for (int round = 0; round < 5; ++round) {
    w.input().touch_down(0, centre);
    w.world.step(2);
    // Three quarters of the depth 20 is 15, and y runs up in anchored_position, so sinking
    // subtracts.
    EXPECT_FLOAT_EQ(face(b).anchored_position.y, rest - 15.0f) << "sinks three quarters of the lip";
    const Color pressed = b.object().find_child("Face")->get_component<Image>()->color;
    EXPECT_LT(pressed.b, style.face.b) << "the face darkens, not the clear hit area";
    w.input().touch_up(0, centre);
    w.world.step(2);
    EXPECT_FLOAT_EQ(face(b).anchored_position.y, rest) << "round " << round;
  }
  EXPECT_EQ(clicks, 5);
  EXPECT_EQ(b.operation(), "ClickGo");
  ASSERT_NE(b.object().find_child("Lip"), nullptr);
  // The lip lies a full depth below and has not moved with the face after five presses.
  EXPECT_FLOAT_EQ(b.object().find_child("Lip")->get_component<UiRect>()->anchored_position.y, -20.0f);
}

TEST_F(KitButton, EmptyCaptionShowsTheIconAndAFlatStyleHasNoLip) {
  // Both fields are set before make(), which turns an icon with an empty caption into an "Icon"
  // child and a depth of 0 into no lip at all.
  style.icon = "icon/home";
  style.depth = 0.0f;
  Button& b = make("");
  Object* face_object = b.object().find_child("Face");
  ASSERT_NE(face_object, nullptr);
  ASSERT_NE(face_object->find_child("Icon"), nullptr);
  EXPECT_EQ(face_object->find_child("Icon")->get_component<Image>()->sprite, "icon/home");
  EXPECT_EQ(face_object->find_child("Label"), nullptr);
  EXPECT_EQ(b.object().find_child("Lip"), nullptr);
}

TEST(KitPanel, TheShadeCatchesTouchesOutsideTheCardAndOnlyWhenItHasOne) {
  for (const bool shaded : {true, false}) {
    UiWorld w;
    Object& root = w.canvas();
    ui::PanelStyle style;
    // Without this line the style keeps its default shade, which must leave the area around the
    // card open to touches.
    if (shaded) style.shade = Color{0.0f, 0.0f, 0.0f, 0.5f};
    const ui::Panel p = ui::panel(root, "Settings", {0.2f, 0.3f}, {0.8f, 0.7f}, style);
    w.world.step();
    EXPECT_EQ(w.ui->hit_test(px(540, 960)), &p.card) << "the card takes its own touches";
    // Canvas y 200 lies under the card, which spans 0.3 x 1920 = 576 up to 1344, but is still on
    // the screen.
    Object* outside = w.ui->hit_test(px(540, 200));
    if (shaded) {
      EXPECT_EQ(outside, &p.root);
    } else {
      EXPECT_EQ(outside, nullptr);
    }
    // Only the root is switched off, so the card has to be hidden through its parent, along with
    // the shade.
    p.root.set_active(false);
    w.world.step();
    EXPECT_EQ(w.ui->hit_test(px(540, 960)), nullptr) << "hiding the root hides the card";
  }
}

}  // namespace
}  // namespace pb::test

// The games' pictures on the hub's cards, drawn from rectangles and generated icons.
#include <array>

#include "hub/screens/screens.h"

namespace pb::hub::screens {

namespace {

Color rgb(int r, int g, int b) {
  return Color::rgba8(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b));
}

// A shape of a picture: a plain rectangle, or a generated icon ("icon/circle") stretched over it.
Image& shape(Object& parent, vec2 lo, vec2 hi, const Color& colour, const char* sprite = "") {
  return ui::image(parent, "Shape", lo, hi, colour, sprite);
}

// The picture's own backdrop: a rounded tile, so each picture sits in a window of its card.
void backdrop(Object& p, const Color& colour) { shape(p, {0.0f, 0.0f}, {1.0f, 1.0f}, colour).corner_radius = 36.0f; }

// A ball bouncing on a tower of coloured ring platforms around a pole.
void draw_tower(Object& p) {
  backdrop(p, rgb(200, 216, 246));
  shape(p, {0.46f, 0.06f}, {0.54f, 0.86f}, rgb(120, 130, 160));
  const std::array<Color, 2> ring{rgb(96, 170, 240), rgb(250, 128, 114)};
  for (int i = 0; i < 5; ++i) {
    const float y = 0.1f + 0.14f * static_cast<float>(i);
    shape(p, {0.16f, y}, {0.84f, y + 0.07f}, ring[static_cast<std::size_t>(i % 2)]);
    shape(p, {0.16f, y}, {0.28f, y + 0.07f}, rgb(70, 76, 96));  // the dark segment
  }
  shape(p, {0.56f, 0.82f}, {0.72f, 0.98f}, rgb(255, 196, 64), "icon/circle");
}

// A house facade, half painted, with the roller on it.
void draw_facade(Object& p) {
  backdrop(p, rgb(190, 232, 212));
  shape(p, {0.14f, 0.08f}, {0.86f, 0.68f}, rgb(250, 236, 214));
  for (int step = 0; step < 4; ++step) {  // a stepped roof
    const float inset = 0.08f * static_cast<float>(step);
    shape(p, {0.08f + inset, 0.68f + 0.06f * static_cast<float>(step)},
          {0.92f - inset, 0.74f + 0.06f * static_cast<float>(step)}, rgb(200, 96, 86));
  }
  shape(p, {0.14f, 0.08f}, {0.86f, 0.24f}, rgb(241, 67, 67));  // painted rows
  shape(p, {0.14f, 0.24f}, {0.42f, 0.40f}, rgb(241, 67, 67));
  shape(p, {0.24f, 0.44f}, {0.40f, 0.58f}, rgb(120, 180, 230));  // windows
  shape(p, {0.60f, 0.44f}, {0.76f, 0.58f}, rgb(120, 180, 230));
  shape(p, {0.44f, 0.26f}, {0.72f, 0.38f}, rgb(197, 44, 44));  // the roller
  shape(p, {0.56f, 0.12f}, {0.60f, 0.26f}, rgb(90, 90, 100));
}

// A turning wheel of coloured rings with the next ball waiting below.
void draw_wheel(Object& p) {
  backdrop(p, rgb(232, 206, 244));
  shape(p, {0.14f, 0.30f}, {0.86f, 1.0f - 0.02f}, rgb(160, 110, 200), "icon/circle");
  shape(p, {0.22f, 0.38f}, {0.78f, 0.90f}, rgb(255, 214, 102), "icon/circle");
  shape(p, {0.32f, 0.48f}, {0.68f, 0.80f}, rgb(110, 200, 170), "icon/circle");
  shape(p, {0.42f, 0.58f}, {0.58f, 0.70f}, rgb(250, 250, 250), "icon/circle");
  shape(p, {0.42f, 0.06f}, {0.58f, 0.20f}, rgb(240, 96, 120), "icon/circle");
}

// A floating arena seen from the side with three figures on it.
void draw_arena(Object& p) {
  backdrop(p, rgb(186, 222, 246));
  shape(p, {0.06f, 0.16f}, {0.94f, 0.40f}, rgb(150, 200, 120), "icon/circle");
  shape(p, {0.20f, 0.08f}, {0.80f, 0.22f}, rgb(140, 120, 100), "icon/circle");
  const std::array<Color, 3> body{rgb(70, 130, 220), rgb(240, 110, 90), rgb(250, 190, 60)};
  const std::array<float, 3> x{0.24f, 0.46f, 0.66f};
  for (std::size_t i = 0; i < 3; ++i) {
    const float lift = i == 1 ? 0.12f : 0.0f;  // the middle one is being thrown
    shape(p, {x[i], 0.34f + lift}, {x[i] + 0.12f, 0.56f + lift}, body[i]);
    shape(p, {x[i] + 0.01f, 0.57f + lift}, {x[i] + 0.11f, 0.67f + lift}, rgb(250, 220, 190), "icon/circle");
  }
}

// A water slide winding down, with a float ring riding it.
void draw_slide(Object& p) {
  backdrop(p, rgb(252, 226, 190));
  for (int i = 0; i < 6; ++i) {
    const float t = static_cast<float>(i) / 6.0f;
    shape(p, {0.06f + t * 0.72f, 0.80f - t * 0.70f}, {0.24f + t * 0.72f, 0.92f - t * 0.70f}, rgb(80, 170, 230));
  }
  shape(p, {0.34f, 0.50f}, {0.58f, 0.74f}, rgb(250, 120, 80), "icon/circle");
  shape(p, {0.40f, 0.56f}, {0.52f, 0.68f}, rgb(80, 170, 230), "icon/circle");
}

using Picture = void (*)(Object&);
constexpr std::array<Picture, 5> kPictures{draw_tower, draw_facade, draw_wheel, draw_arena, draw_slide};

}  // namespace

void draw_picture(Object& parent, std::size_t game) {
  if (game < kPictures.size()) kPictures[game](parent);
}

}  // namespace pb::hub::screens

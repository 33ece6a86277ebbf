// Generated sprite textures, made once per process.
#include "engine/gfx/sprite.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace pb {

vec2 Sprite::world_size() const {
  if (!texture) return {1.0f, 1.0f};
  const float ppu = pixels_per_unit > 1e-4f ? pixels_per_unit : 1e-4f;
  return {texture->width() * uv.w / ppu, texture->height() * uv.h / ppu};
}

namespace sprites {

namespace {
// Coverage of a pixel by a shape given as a signed distance (negative inside), antialiased over one pixel.
float coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

std::shared_ptr<Texture> shape(int w, int h, float (*alpha)(float x, float y, int w, int h, int r), int r) {
  auto t = std::make_shared<Texture>(w, h);
  std::uint8_t* out = t->data();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x, out += 4) {
      const float a = alpha(x + 0.5f, y + 0.5f, w, h, r);
      out[0] = out[1] = out[2] = 255;
      out[3] = static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
    }
  }
  t->set_filter(TextureFilter::Bilinear);
  t->set_wrap(TextureWrap::Clamp);
  t->apply();
  return t;
}

// Each shape is rasterised once per size and then shared: emitters and panels ask for the same
// few sizes over and over.
std::shared_ptr<Texture>& cached(int w, int h, int r, int kind) {
  static std::map<std::array<int, 4>, std::shared_ptr<Texture>> cache;
  return cache[{w, h, r, kind}];
}
}  // namespace

Sprite white_square() {
  static const std::shared_ptr<Texture> tex = [] {
    auto t = std::make_shared<Texture>(4, 4);
    t->fill(Color::white());
    t->apply();
    return t;
  }();
  return {tex, {0, 0, 1, 1}, 4.0f};
}

Sprite circle(int diameter) {
  diameter = std::clamp(diameter, 2, 1024);
  std::shared_ptr<Texture>& tex = cached(diameter, diameter, 0, 0);
  if (!tex)
    tex = shape(
        diameter, diameter,
        [](float x, float y, int w, int, int) {
          const float r = w * 0.5f;
          return coverage(std::hypot(x - r, y - r) - (r - 0.5f));
        },
        0);
  return {tex, {0, 0, 1, 1}, static_cast<float>(diameter)};
}

Sprite rounded_rect(int width, int height, int radius) {
  width = std::clamp(width, 2, 2048);
  height = std::clamp(height, 2, 2048);
  radius = std::clamp(radius, 0, std::min(width, height) / 2);
  std::shared_ptr<Texture>& tex = cached(width, height, radius, 1);
  if (!tex)
    tex = shape(
        width, height,
        [](float x, float y, int w, int h, int r) {
          const float rr = static_cast<float>(r);
          const float qx = std::abs(x - w * 0.5f) - (w * 0.5f - rr);
          const float qy = std::abs(y - h * 0.5f) - (h * 0.5f - rr);
          // The distance to the rounded edge: the corner's arc where both lie past the straight
          // sides, else the nearer straight side (the same value, without a root for most pixels).
          const float edge = qx > 0.0f && qy > 0.0f ? std::hypot(qx, qy) : std::max(qx, qy);
          return coverage(edge - rr + 0.5f);
        },
        radius);
  return {tex, {0, 0, 1, 1}, static_cast<float>(std::max(width, height))};
}

Sprite soft_dot(int diameter) {
  diameter = std::clamp(diameter, 2, 512);
  std::shared_ptr<Texture>& tex = cached(diameter, diameter, 0, 2);
  if (!tex)
    tex = shape(
        diameter, diameter,
        [](float x, float y, int w, int, int) {
          const float r = w * 0.5f;
          const float d = std::clamp(std::hypot(x - r, y - r) / r, 0.0f, 1.0f);
          const float a = 1.0f - d;
          return a * a * (3.0f - 2.0f * a);
        },
        0);
  return {tex, {0, 0, 1, 1}, static_cast<float>(diameter)};
}

std::shared_ptr<Texture> vertical_gradient(const Color& from, const Color& to, int height) {
  height = std::max(height, 2);
  auto t = std::make_shared<Texture>(1, height);
  for (int k = 0; k < height; ++k) t->set_pixel(0, k, Color::lerp(from, to, static_cast<float>(k) / (height - 1)));
  t->set_wrap(TextureWrap::Clamp);
  t->set_filter(TextureFilter::Bilinear);
  t->apply();
  return t;
}

}  // namespace sprites
}  // namespace pb

// Sprites: a texture (or part of one) with a size in world units, and a few generated shapes.
#pragma once

#include <memory>

#include "engine/core/math.h"
#include "engine/gfx/batch2d.h"
#include "engine/gfx/texture.h"

namespace pb {

struct Sprite {
  std::shared_ptr<Texture> texture;  // nullptr: plain white
  ScreenRect uv{0.0f, 0.0f, 1.0f, 1.0f};
  float pixels_per_unit = 100.0f;

  // Size in world units: the texture region's pixels over pixels_per_unit (1x1 without a texture).
  [[nodiscard]] vec2 world_size() const;
};

// Generated once per process and shared; white shapes meant to be tinted.
namespace sprites {
Sprite white_square();
// A disc with a soft one-pixel edge, `diameter` pixels across.
Sprite circle(int diameter = 64);
// A rounded rectangle of `size` pixels with corners of `radius` pixels.
Sprite rounded_rect(int width = 64, int height = 64, int radius = 16);
// A round glow fading from opaque at the centre to clear at the rim (particles).
Sprite soft_dot(int diameter = 32);
// A texture of one column: row k is from + (to - from) * k / (height - 1), row 0 at the bottom;
// clamped wrapping and bilinear filtering stretch it into a smooth gradient.
std::shared_ptr<Texture> vertical_gradient(const Color& from, const Color& to, int height = 9);
}  // namespace sprites

}  // namespace pb

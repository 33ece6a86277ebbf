// CPU-side texture pixels; uploading is the renderer's business.
#include "engine/gfx/texture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/core/log.h"
#include "engine/gfx/gpu_trash.h"

namespace pb {

namespace {
// Clamps to 0..1, then rounds to nearest: 0.5 gives 127.5, stored as 128.
std::uint8_t to_byte(float v) {
  if (!(v > 0.0f)) return 0;  // NaN too
  if (v >= 1.0f) return 255;
  return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}
}  // namespace

Texture::Texture(int width, int height, TextureFormat format) : width_(width), height_(height), format_(format) {
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
    Log::error("Texture: size {}x{} is out of range; using 1x1", width, height);
    width_ = height_ = 1;
  }
  // ZeroedBytes leaves new bytes as calloc made them, so a new texture reads as transparent black,
  // or as white with zero alpha for Alpha8.
  pixels_.resize(static_cast<std::size_t>(width_) * height_ * bytes_per_pixel());
}

std::uint8_t* Texture::ZeroedBytes::allocate(std::size_t n) {
  auto* p = static_cast<std::uint8_t*>(std::calloc(n, 1));
  // A vector expects its allocator to throw, not to return null.
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

// Must stay free(), to match calloc in allocate().
void Texture::ZeroedBytes::deallocate(std::uint8_t* p, std::size_t /*n*/) noexcept { std::free(p); }

// The context goes along because a GL name means something only in the context that made it.
Texture::~Texture() { gfx::release_texture_name(gpu_name, gpu_context); }

void Texture::set_filter(TextureFilter filter) {
  filter_ = filter;
  // Sampling state is tracked apart from version_, so a filter change doesn't mark the pixels as
  // changed.
  gpu_params_dirty = true;
}

void Texture::set_wrap(TextureWrap wrap) {
  wrap_ = wrap;
  gpu_params_dirty = true;
}

// Writes only the CPU copy; version_ stays put until apply(), so many writes can share one upload.
void Texture::set_pixel(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    Log::error("Texture::set_pixel: ({}, {}) is outside {}x{}", x, y, width_, height_);
    return;
  }
  // In a 4-wide RGBA8 texture, (2, 1) starts at byte (1 * 4 + 2) * 4 = 24.
  std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * bytes_per_pixel()];
  if (format_ == TextureFormat::Alpha8) {
    p[0] = to_byte(c.a);
  } else {
    p[0] = to_byte(c.r);
    p[1] = to_byte(c.g);
    p[2] = to_byte(c.b);
    p[3] = to_byte(c.a);
  }
}

Color Texture::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    Log::error("Texture::pixel: ({}, {}) is outside {}x{}", x, y, width_, height_);
    return Color::clear();
  }
  const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * bytes_per_pixel()];
  // Alpha8 stored no colour, so white comes back whatever set_pixel() was given.
  if (format_ == TextureFormat::Alpha8) return {1.0f, 1.0f, 1.0f, p[0] / 255.0f};
  return Color::rgba8(p[0], p[1], p[2], p[3]);
}

void Texture::fill(const Color& c) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) set_pixel(x, y, c);
  }
}

}  // namespace pb

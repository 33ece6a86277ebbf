// Recording of screen-space quads into runs by texture and clip.
#include "engine/gfx/batch2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace pb {

ScreenRect ScreenRect::intersect(const ScreenRect& o) const {
  const float x0 = std::max(x, o.x);
  const float y0 = std::max(y, o.y);
  const float x1 = std::min(x + w, o.x + o.w);
  const float y1 = std::min(y + h, o.y + o.h);
  // Clamping the size at zero makes rectangles that miss each other intersect to an empty one:
  // spans 0..10 and 20..25 give x0 = 20, x1 = 10 and width 0.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Batch2D::Batch2D(std::size_t reserve_quads) {
  vertices_.reserve(reserve_quads * 4);
  commands_.reserve(256);
  clips_.reserve(16);
}

void Batch2D::set_screen_size(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
}

std::uint32_t Batch2D::pack(const Color& c) {
  // Clamping first keeps a channel inside its own byte, so the shifted values cannot overlap; 0.5
  // becomes 127.5 and rounds to 128.
  auto b = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

// Must run before the quad's four vertices are pushed, as first_quad is the count of quads stored
// so far. Only the last command may grow, which keeps painter's order: textures A, B, A make three
// commands, not two.
void Batch2D::begin_quad(const Texture* texture) {
  const bool clipped = !clips_.empty();
  const ScreenRect clip = clipped ? clips_.back() : ScreenRect{};
  if (!commands_.empty()) {
    Batch2DCommand& last = commands_.back();
    if (last.texture == texture && last.clipped == clipped && (!clipped || last.clip == clip)) {
      ++last.quad_count;
      return;
    }
  }
  commands_.push_back({texture, clip, clipped, static_cast<std::uint32_t>(vertices_.size() / 4), 1});
}

void Batch2D::quad(const ScreenRect& dst, const Color& colour, const Texture* texture, const ScreenRect& uv) {
  const std::uint32_t c = pack(colour);
  begin_quad(texture);
  const float u0 = uv.x, u1 = uv.x + uv.w, v0 = uv.y, v1 = uv.y + uv.h;
  // Screen y grows downwards but v grows upwards, so the top corners take v1 and the bottom ones
  // v0.
  vertices_.push_back({{dst.x, dst.y}, {u0, v1}, c});
  vertices_.push_back({{dst.x + dst.w, dst.y}, {u1, v1}, c});
  vertices_.push_back({{dst.x + dst.w, dst.y + dst.h}, {u1, v0}, c});
  vertices_.push_back({{dst.x, dst.y + dst.h}, {u0, v0}, c});
}

void Batch2D::quad(const vec2 (&corners)[4], const vec2 (&uvs)[4], const Color (&colours)[4], const Texture* texture) {
  begin_quad(texture);
  for (int i = 0; i < 4; ++i) vertices_.push_back({corners[i], uvs[i], pack(colours[i])});
}

void Batch2D::gradient(const ScreenRect& dst, const Color& top, const Color& bottom) {
  const vec2 corners[4] = {
      {dst.x, dst.y}, {dst.x + dst.w, dst.y}, {dst.x + dst.w, dst.y + dst.h}, {dst.x, dst.y + dst.h}};
  const vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  const Color colours[4] = {top, top, bottom, bottom};
  quad(corners, uvs, colours, nullptr);
}

void Batch2D::push_clip(const ScreenRect& clip) {
  // The stack holds finished intersections, so begin_quad needs only the top one and a pop
  // restores the outer clip.
  clips_.push_back(clips_.empty() ? clip : clips_.back().intersect(clip));
}

void Batch2D::pop_clip() {
  if (clips_.empty()) {
    Log::error("Batch2D::pop_clip: no clip rectangle to pop");
    return;
  }
  clips_.pop_back();
}

void Batch2D::clear() {
  vertices_.clear();
  commands_.clear();
  // A push left without its pop must not clip the next frame's quads.
  clips_.clear();
}

}  // namespace pb

// The screen-space 2D batch: textured, coloured quads in window pixels, drawn over the 3D scene.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/gfx/texture.h"

namespace pb {

// A rectangle in window pixels: x, y of the top-left corner (y grows downwards), then width and
// height. (The UI's layout Rect has the same fields; pass {r.x, r.y, r.w, r.h}.)
struct ScreenRect {
  float x = 0.0f;
  float y = 0.0f;
  float w = 0.0f;
  float h = 0.0f;

  [[nodiscard]] bool contains(vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  [[nodiscard]] ScreenRect intersect(const ScreenRect& o) const;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

struct Vertex2D {
  vec2 position;       // pixels, y down from the top-left of the window
  vec2 uv;             // texture coordinates, v = 0 at the texture's bottom row
  std::uint32_t rgba;  // straight-alpha colour, r in the lowest byte
};

// A run of quads sharing one texture and one clip rectangle.
struct Batch2DCommand {
  const Texture* texture;  // nullptr: plain white
  ScreenRect clip;         // only meaningful when clipped
  bool clipped;
  std::uint32_t first_quad;
  std::uint32_t quad_count;
};

// Filled during the frame (by the UI system, or anyone), drawn and cleared by the renderer at the
// end of its render pass, in submission order (painter's order: later quads cover earlier ones).
// Textures are held by pointer until the flush; they must outlive the frame they are drawn in.
// Works without a GL context: headless runs fill and clear it the same way.
class Batch2D {
 public:
  explicit Batch2D(std::size_t reserve_quads = 4096);

  // The window's size in pixels this frame (set by the renderer before the systems draw).
  void set_screen_size(int width, int height);
  [[nodiscard]] int screen_width() const { return width_; }
  [[nodiscard]] int screen_height() const { return height_; }

  // An axis-aligned quad. uv is a rectangle in texture coordinates (x, y its lower-left corner):
  // the quad's top edge shows v = uv.y + uv.h and its bottom edge v = uv.y.
  void quad(const ScreenRect& dst, const Color& colour, const Texture* texture = nullptr,
            const ScreenRect& uv = {0.0f, 0.0f, 1.0f, 1.0f});
  // A general quad: corners in order top-left, top-right, bottom-right, bottom-left.
  void quad(const vec2 (&corners)[4], const vec2 (&uvs)[4], const Color (&colours)[4],
            const Texture* texture = nullptr);
  // A vertical gradient (top colour, bottom colour) over a rectangle.
  void gradient(const ScreenRect& dst, const Color& top, const Color& bottom);

  // Clip rectangles nest: each push intersects with the current one. Unbalanced pops log an error.
  void push_clip(const ScreenRect& clip);
  void pop_clip();
  [[nodiscard]] bool clipping() const { return !clips_.empty(); }
  [[nodiscard]] ScreenRect current_clip() const { return clips_.empty() ? ScreenRect{} : clips_.back(); }

  [[nodiscard]] std::size_t quad_count() const { return vertices_.size() / 4; }
  [[nodiscard]] const std::vector<Vertex2D>& vertices() const { return vertices_; }
  [[nodiscard]] const std::vector<Batch2DCommand>& commands() const { return commands_; }
  // Forgets every quad (keeps the capacity); the clip stack is reset too.
  void clear();

  [[nodiscard]] static std::uint32_t pack(const Color& c);

 private:
  void begin_quad(const Texture* texture);

  int width_ = 540;
  int height_ = 960;
  std::vector<Vertex2D> vertices_;
  std::vector<Batch2DCommand> commands_;
  std::vector<ScreenRect> clips_;
};

}  // namespace pb

// CPU-side images (RGBA8 or alpha-only) that the renderer uploads to the GPU when they change.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/color.h"

namespace pb {

enum class TextureFormat : std::uint8_t {
  Rgba8,   // four bytes per pixel
  Alpha8,  // one coverage byte per pixel; samples as white with that alpha (font atlases)
};
enum class TextureFilter : std::uint8_t { Point, Bilinear };
enum class TextureWrap : std::uint8_t { Clamp, Repeat };

// Pixel (0, 0) is the bottom-left corner: row 0 is the bottom row, as the games write gradients.
// Changes become visible after apply(); without a GL context nothing is ever uploaded, so
// textures work the same in headless runs.
class Texture {
 public:
  Texture(int width, int height, TextureFormat format = TextureFormat::Rgba8);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }
  [[nodiscard]] TextureFormat format() const { return format_; }

  [[nodiscard]] TextureFilter filter() const { return filter_; }
  void set_filter(TextureFilter filter);
  [[nodiscard]] TextureWrap wrap() const { return wrap_; }
  void set_wrap(TextureWrap wrap);

  // Out-of-range coordinates log an error and change nothing / read transparent black.
  void set_pixel(int x, int y, const Color& colour);
  [[nodiscard]] Color pixel(int x, int y) const;
  void fill(const Color& colour);
  // Raw bytes, rows bottom-up, 4 or 1 bytes per pixel by format.
  [[nodiscard]] std::uint8_t* data() { return pixels_.data(); }
  [[nodiscard]] const std::uint8_t* data() const { return pixels_.data(); }
  [[nodiscard]] int bytes_per_pixel() const { return format_ == TextureFormat::Rgba8 ? 4 : 1; }

  // Marks the pixels for upload before the next draw.
  void apply() { ++version_; }
  [[nodiscard]] std::uint32_t version() const { return version_; }

  // --- for the renderer: the GL texture name and the pixel version it holds.
  std::uint32_t gpu_name = 0;
  std::uint32_t gpu_version = 0;
  bool gpu_params_dirty = true;
  std::uint64_t gpu_context = 0;  // which context made gpu_name; names of a dead context are not freed

 private:
  int width_;
  int height_;
  TextureFormat format_;
  TextureFilter filter_ = TextureFilter::Bilinear;
  TextureWrap wrap_ = TextureWrap::Clamp;
  // Zeroed by the system: a large texture (a glyph atlas) costs nothing until it is drawn into.
  struct ZeroedBytes {
    using value_type = std::uint8_t;
    template <class U>
    struct rebind {
      using other = ZeroedBytes;
    };
    ZeroedBytes() = default;
    template <class U>
    explicit ZeroedBytes(const U& /*other*/) {}
    static std::uint8_t* allocate(std::size_t n);
    static void deallocate(std::uint8_t* p, std::size_t /*n*/) noexcept;
    // Value-initialising a byte does nothing: calloc has zeroed it already.
    template <class U>
    static void construct(U* /*p*/) noexcept {}
    template <class U, class... A>
    static void construct(U* p, A&&... a) {
      ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
    friend bool operator==(const ZeroedBytes&, const ZeroedBytes&) { return true; }
  };
  std::vector<std::uint8_t, ZeroedBytes> pixels_;
  std::uint32_t version_ = 1;
};

}  // namespace pb

// A GLES 3.0 context with no window (EGL, surfaceless or pbuffer) and a framebuffer to draw into;
// screenshots written as PNG and read back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pb::gfx {

class OffscreenContext {
 public:
  // nullptr with `error` saying why when no context can be had (no EGL, no GLES 3 driver).
  [[nodiscard]] static std::unique_ptr<OffscreenContext> create(int width, int height, std::string& error);
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  [[nodiscard]] std::uint32_t framebuffer() const { return fbo_; }
  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }

 private:
  OffscreenContext() = default;
  struct Egl;
  std::unique_ptr<Egl> egl_;
  std::uint32_t fbo_ = 0;
  [[maybe_unused]] std::uint32_t colour_ = 0, depth_ = 0;  // unused in a browser, which has no such context
  int width_ = 0, height_ = 0;
};

// The pixels of a framebuffer as RGBA rows from the top (as images are stored).
[[nodiscard]] std::vector<std::uint8_t> read_pixels(std::uint32_t framebuffer, int width, int height);
// False (and a logged error naming the file) when it cannot be written.
bool write_png(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba);

// A picture as RGBA rows from the top, as read_pixels gives them and write_png takes them.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  [[nodiscard]] bool empty() const { return width == 0 || height == 0; }
  // Red, green, blue and alpha of the pixel in column x of row y (from the top).
  [[nodiscard]] const std::uint8_t* at(int x, int y) const {
    return &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
  }
};
// The picture a PNG holds (any colour type, as RGBA); empty when the bytes are no PNG (the caller
// says what it expected to find) or the file cannot be read (a logged error names it).
[[nodiscard]] Picture decode_png(const std::uint8_t* data, std::size_t size);
[[nodiscard]] Picture read_png(const std::filesystem::path& file);

}  // namespace pb::gfx

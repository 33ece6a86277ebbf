// A GLES 3.0 context with no window (EGL, surfaceless or pbuffer) and a framebuffer to draw into.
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

}  // namespace pb::gfx

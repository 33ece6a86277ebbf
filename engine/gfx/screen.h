// The size of what the player sees, in pixels: the window's drawable, or the offscreen target.
#pragma once

namespace pb {

// The host sets it when the window opens or changes size; a headless run keeps the --size value
// (540x960 by default). Cameras convert between world and screen with it.
class Screen {
 public:
  [[nodiscard]] static int width() { return width_; }
  [[nodiscard]] static int height() { return height_; }
  [[nodiscard]] static float aspect() { return static_cast<float>(width_) / static_cast<float>(height_); }
  // Sizes below one pixel are taken as one.
  static void set_size(int width, int height) {
    width_ = width < 1 ? 1 : width;
    height_ = height < 1 ? 1 : height;
  }

 private:
  static inline int width_ = 540;
  static inline int height_ = 960;
};

}  // namespace pb

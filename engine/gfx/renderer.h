// The forward renderer: draws every camera's view of the world, then the screen-space batch.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/gfx/batch2d.h"

namespace pb::gfx {

// Draws in System::render. Until a host attaches a GL context (and after it detaches) it draws
// nothing and only empties the batch, so headless logic never depends on rendering.
class Renderer : public System {
 public:
  Renderer();
  ~Renderer() override;

  // The batch the UI (or anyone) fills during the frame; drawn over the world and emptied at render.
  [[nodiscard]] Batch2D& overlay() { return overlay_; }

  // The host calls this with a current GLES 3.0 context; false (and a logged error) if the
  // shaders cannot be built, in which case nothing is drawn.
  bool attach_context();
  // Before the context goes away: frees what the renderer made while it is still current.
  void detach_context();
  [[nodiscard]] bool has_context() const { return gl_ != nullptr; }
  // The framebuffer to draw into (0: the window) and its size in pixels.
  void set_target(std::uint32_t framebuffer, int width, int height);

  void render() override;
  // Waits until the GL has carried out everything drawn so far. A window's swap does this; an
  // offscreen run has no swap, and a driver left to queue frames keeps every one in memory (and
  // frame times would count only the queuing). No-op without a context.
  void finish_frame();
  // Frames actually drawn with GL (for tests and stats).
  [[nodiscard]] std::uint64_t frames_drawn() const { return frames_drawn_; }

 private:
  struct Gl;
  Batch2D overlay_;
  std::unique_ptr<Gl> gl_;
  std::uint32_t target_ = 0;
  int width_ = 540;
  int height_ = 960;
  std::uint64_t frames_drawn_ = 0;
};

// The renderer of the current engine, or nullptr.
[[nodiscard]] Renderer* renderer();

}  // namespace pb::gfx

// The forward renderer: collects what the engine shows into a FrameScene, then draws it in passes
// (the shadow map, every camera's view of the world, the screen-space batch).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/gfx/batch2d.h"
#include "engine/gfx/frame_change.h"
#include "engine/gfx/frame_scene.h"

namespace pb {
class Camera;
}

namespace pb::gfx {

// The passes of a frame, in the order they run. The shadow pass runs once a frame (for the main
// camera); the camera passes run for each camera in order; the overlay once over everything.
enum class RenderPass : std::uint8_t {
  Shadow,       // the main light's shadow map: depth of opaque casters seen from the light (skipped
                // while none of them moved)
  Background,   // the camera's clear: flat colour or vertical gradient
  Opaque,       // lit and unlit opaque meshes, near to far, with shadows, blobs after them
  Transparent,  // blended meshes, far to near, without writing depth
  Sprites,      // sprites and particles as blended quads
  Overlay,      // the screen-space batch (UI, text), in pixels
};

// What the last drawn frame did, for tests and --stats.
struct FrameReport {
  struct Pass {
    RenderPass pass;
    int camera;  // index into `cameras`, -1 for the shadow and overlay passes
    std::uint32_t draw_calls;
  };
  static constexpr std::size_t kMaxPasses = 64;
  std::array<Pass, kMaxPasses> passes{};
  std::size_t pass_count = 0;
  std::vector<const Camera*> cameras;  // in the order they were drawn
  std::uint32_t draw_calls = 0;
  std::uint32_t meshes_drawn = 0;    // opaque and transparent, all cameras
  std::uint32_t meshes_culled = 0;   // outside a camera's view
  std::uint32_t shadow_casters = 0;  // drawn into the shadow map this frame
  bool shadow_map_reused = false;    // nothing it shows moved, so last frame's map served
  std::uint32_t blob_shadows = 0;
};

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
  // The framebuffer to draw into (0: the window) and its size in pixels. A framebuffer other than
  // the window's is drawn through a multisampled one of the renderer's own and resolved into it at
  // the end of each frame, so what is read back from it has smooth edges.
  void set_target(std::uint32_t framebuffer, int width, int height);
  // Samples per pixel for such a target (1: none); kept within what the driver offers. Default 4.
  void set_multisample(int samples);
  [[nodiscard]] int multisample() const;

  void render() override;
  // Waits until the GL has carried out everything drawn so far. A window's swap does this; an
  // offscreen run has no swap, and a driver left to queue frames keeps every one in memory (and
  // frame times would count only the queuing). No-op without a context.
  void finish_frame();

  // With this on, a frame whose picture would be the same as the last one drawn is not drawn
  // again (the window keeps showing it), and one where things only drift slowly (under a pixel
  // and a colour step per 1/60 s) is drawn at most 30 times a second; the host skips its swap
  // when nothing was drawn. Off by default.
  void set_skip_unchanged(bool on) { skip_unchanged_ = on; }
  // The next frame is drawn whatever it shows (the window was exposed, a screenshot is due).
  void redraw() { force_redraw_ = true; }
  // Whether the last render() drew (false: no context, or skipped as unchanged).
  [[nodiscard]] bool drew_last_frame() const { return drew_last_frame_; }

  // Frames actually drawn with GL (for tests and stats).
  [[nodiscard]] std::uint64_t frames_drawn() const { return frames_drawn_; }
  [[nodiscard]] const FrameReport& last_frame() const { return report_; }

 private:
  struct Gl;
  [[nodiscard]] bool worth_drawing();
  void reset_report();
  void draw_frame();

  Batch2D overlay_;
  FrameScene frame_;
  std::unique_ptr<Gl> gl_;
  std::uint32_t target_ = 0;
  int width_ = 540;
  int height_ = 960;
  int samples_wanted_ = 4;
  std::uint64_t frames_drawn_ = 0;
  bool skip_unchanged_ = false;
  bool force_redraw_ = true;
  bool drew_last_frame_ = false;
  FrameSample sample_;  // this frame's
  FrameSample drawn_;   // the last frame drawn's
  bool drawn_valid_ = false;
  double drawn_at_ = 0.0;  // real time of the last frame drawn
  FrameReport report_;
};

}  // namespace pb::gfx

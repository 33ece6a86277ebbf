// The renderer: each frame the collect stage walks the engine into a FrameScene (no GL), then the
// passes submit it in order: the shadow map, per camera background, opaque, transparent and
// sprites, then the overlay. Every list is reserved once and reused, so a frame in steady state
// allocates nothing.
#include "engine/gfx/renderer.h"

#include <algorithm>
#include <array>

#include "engine/gfx/camera.h"
#include "engine/gfx/gpu_context.h"
#include "engine/gfx/passes.h"
#include "engine/gfx/screen.h"

namespace pb::gfx {

struct Renderer::Gl {
  GpuContext gpu;
  ShadowPass shadow;
  BackgroundPass background;
  OpaquePass opaque;
  TransparentPass transparent;
  SpritePass sprites;
  OverlayPass overlay;
  // What each camera draws, in order.
  std::array<CameraPass*, 4> camera_passes{&background, &opaque, &transparent, &sprites};
};

namespace {

void reserve(FrameScene& frame) {
  frame.items.reserve(1024);
  frame.views.reserve(8);
  frame.camera_order.reserve(8);
  frame.sprite_order.reserve(256);
  frame.shadow.casters.reserve(1024);
  frame.world_vertices.reserve(std::size_t{4096} * 4);
  frame.world_runs.reserve(256);
  frame.blob_vertices.reserve(std::size_t{64} * 4);
  frame.overlay_vertices.reserve(std::size_t{4096} * 4);
}

}  // namespace

Renderer::Renderer() = default;

Renderer::~Renderer() {
  if (gl_) detach_context();
}

void Renderer::set_target(std::uint32_t framebuffer, int width, int height) {
  target_ = framebuffer;
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  overlay_.set_screen_size(width_, height_);
  force_redraw_ = true;
}

void Renderer::set_multisample(int samples) {
  samples_wanted_ = std::max(1, samples);
  force_redraw_ = true;
}

int Renderer::multisample() const {
  if (!gl_ || target_ == 0) return 1;
  return gl_->gpu.samples();
}

bool Renderer::attach_context() {
  if (gl_) detach_context();
  auto gl = std::make_unique<Gl>();
  if (!gl->gpu.create(report_)) return false;
  gl->shadow.create();
  reserve(frame_);
  report_.cameras.reserve(8);
  gl_ = std::move(gl);
  force_redraw_ = true;
  return true;
}

void Renderer::detach_context() {
  if (!gl_) return;
  gl_->shadow.destroy();
  gl_->gpu.destroy();
  gl_.reset();
}

void Renderer::finish_frame() {
  if (!gl_) return;
  GLsync done = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  if (!done) {
    glFinish();
    return;
  }
  // The first wait flushes; a driver that times out a single long wait is asked again.
  constexpr GLuint64 kWaitNs = 1'000'000'000;
  GLenum state = glClientWaitSync(done, GL_SYNC_FLUSH_COMMANDS_BIT, kWaitNs);
  while (state == GL_TIMEOUT_EXPIRED) state = glClientWaitSync(done, 0, kWaitNs);
  glDeleteSync(done);
}

// ---- the frame

void Renderer::render() {
  drew_last_frame_ = false;
  if (!gl_) {
    overlay_.clear();
    overlay_.set_screen_size(Screen::width(), Screen::height());
    return;
  }
  collect(engine(), width_, height_, overlay_, frame_);
  if (!skip_unchanged_ || worth_drawing()) draw_frame();
  overlay_.clear();
  overlay_.set_screen_size(width_, height_);
}

// A frame is drawn when its picture differs from the last one drawn, unless the difference is
// only slow drift (ambience: a turning preview, a drifting sky) and the last frame drawn is less
// than 1/30 s old. Moves are judged in screen pixels, so a far-away turn counts as slow.
bool Renderer::worth_drawing() {
  constexpr float kSlowPixels = 1.0f;                              // per 1/60 s
  constexpr float kSlowColourSteps = 1.0f;                         // of 255, per 1/60 s
  constexpr double kSlowFrameInterval = 1.0 / 30.0 - 1.0 / 240.0;  // two frames of 60 Hz, four of 120
  sample_frame(frame_, target_, sample_);
  if (force_redraw_ || !drawn_valid_) return true;
  const FrameMotion m = motion_between(sample_, drawn_);
  if (m.same) return false;
  if (m.restructured) return true;
  const double since = engine().time().real_time_since_startup() - drawn_at_;
  const auto frames = static_cast<float>(std::max(since * 60.0, 1.0));
  const bool slow = m.pixels <= kSlowPixels * frames && m.colour_steps <= kSlowColourSteps * frames;
  return !slow || since >= kSlowFrameInterval;
}

void Renderer::reset_report() {
  report_.pass_count = 0;
  report_.cameras.clear();
  report_.draw_calls = report_.meshes_drawn = report_.meshes_culled = 0;
  report_.shadow_casters = report_.blob_shadows = 0;
  report_.shadow_map_reused = false;
}

void Renderer::draw_frame() {
  force_redraw_ = false;
  Gl& gl = *gl_;
  reset_report();
  GpuContext::free_dead_names();
  gl.gpu.choose_framebuffer(target_, width_, height_, samples_wanted_);
  if (skip_unchanged_) {
    std::swap(sample_, drawn_);
    drawn_valid_ = true;
    drawn_at_ = engine().time().real_time_since_startup();
  }
  for (const FrameView& v : frame_.active_views()) {
    report_.cameras.push_back(v.camera);
    report_.meshes_culled += v.culled;
  }

  gl.shadow.draw(frame_, gl.gpu);
  glBindFramebuffer(GL_FRAMEBUFFER, gl.gpu.draw_framebuffer());
  glViewport(0, 0, width_, height_);
  glDisable(GL_SCISSOR_TEST);
  if (frame_.view_count == 0) {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (const FrameView& view : frame_.active_views()) {
    for (CameraPass* pass : gl.camera_passes) pass->draw(frame_, view, gl.gpu);
  }
  gl.overlay.draw(frame_, gl.gpu);
  gl.gpu.resolve(target_, width_, height_);
  ++frames_drawn_;
  drew_last_frame_ = true;
}

}  // namespace pb::gfx

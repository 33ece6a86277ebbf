// The overlay pass: the screen-space batch the UI filled this frame, in pixels with y down.
#include "engine/gfx/passes.h"

namespace pb::gfx {

// Uploads the frame's overlay quads once, then draws them run by run in the order of the commands,
// each run with its own texture and scissor box.
void OverlayPass::draw(const FrameScene& scene, GpuContext& gpu) {
  gpu.begin_pass(RenderPass::Overlay, -1);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  blend_straight_alpha();
  if (scene.overlay_vertices.empty() || !scene.overlay_commands) return;
  const auto width = static_cast<float>(scene.width), height = static_cast<float>(scene.height);
  gpu.stream_quads(scene.overlay_vertices, glm::ortho(0.0f, width, height, 0.0f, -1.0f, 1.0f));
  for (const Batch2DCommand& c : *scene.overlay_commands) {
    if (c.clipped) {
      glEnable(GL_SCISSOR_TEST);
      // GL measures scissor boxes from the bottom edge: on a 960 high target, y 100 and h 50 give
      // 960 - 150 = 810.
      glScissor(static_cast<GLint>(c.clip.x), static_cast<GLint>(scene.height - (c.clip.y + c.clip.h)),
                static_cast<GLsizei>(c.clip.w), static_cast<GLsizei>(c.clip.h));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    gpu.draw_run(c.texture, c.first_quad, c.quad_count);
  }
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace pb::gfx

// The shadow pass: the casters the collect stage listed, as depth seen from the main light.
#include "engine/core/log.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/passes.h"
#include "engine/gfx/shadow_fit.h"

namespace pb::gfx {

// Makes the depth texture and its framebuffer. On failure both are destroyed again, so fbo_ is 0
// and draw() returns with the map not ready.
bool ShadowPass::create() {
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Makes a sampler2DShadow look-up return a comparison instead of a depth: 1 where the reference
  // is no farther than the stored depth. Linear filtering blends those results.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  // The framebuffer has no colour attachment, so colour writes and reads are switched off.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    Log::error("Renderer: no shadow map framebuffer; drawing without shadows");
    destroy();
  }
  // New storage holds no map yet, so the next fitted draw() must render even if the signature
  // matches.
  map_valid_ = false;
  return ok;
}

// fbo_ guards both names, which makes a second call harmless.
void ShadowPass::destroy() {
  if (!fbo_) return;
  glDeleteFramebuffers(1, &fbo_);
  glDeleteTextures(1, &texture_);
  fbo_ = texture_ = 0;
}

void ShadowPass::draw(const FrameScene& scene, GpuContext& gpu) {
  ShadowMapState& state = gpu.shadow_map;
  // Cleared first so every early return leaves the map marked unusable.
  state.ready = false;
  state.texture = texture_;
  const FrameShadow& shadow = scene.shadow;
  if (!shadow.wanted || !fbo_ || !shadow.fitted) return;
  state.matrix = shadow.matrix;
  // World units: a fitted extent of 10.24 over 512 texels gives a texel of 0.02 and an offset of
  // 0.03.
  state.offset = shadow.offset;
  // A map drawn for the same light box and the same casters in the same places is still right.
  if (map_valid_ && shadow.signature == signature_) {
    state.ready = true;
    gpu.report().shadow_map_reused = true;
    return;
  }
  signature_ = shadow.signature;
  map_valid_ = true;

  gpu.begin_pass(RenderPass::Shadow, -1);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, kShadowMapSize, kShadowMapSize);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // glClear obeys the depth mask and the scissor, so both are set before it.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes stored depths away from the light, more on steep slopes, so surfaces don't shadow
  // themselves.
  glPolygonOffset(1.5f, 2.0f);
  glUseProgram(gpu.depth_program());
  for (std::uint32_t i : shadow.casters) {
    const DrawItem& item = scene.items[i];
    if (!gpu.upload(*item.mesh)) continue;
    const mat4 mvp = shadow.light_view_projection * item.model;
    glUniformMatrix4fv(gpu.depth_mvp(), 1, GL_FALSE, &mvp[0][0]);
    glBindVertexArray(item.mesh->gpu_vao);
    gpu.draw_elements(static_cast<GLsizei>(item.mesh->indices.size()), nullptr);
    ++gpu.report().shadow_casters;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  state.ready = true;
  // Later passes expect the frame's own target and size.
  glBindFramebuffer(GL_FRAMEBUFFER, gpu.draw_framebuffer());
  glViewport(0, 0, scene.width, scene.height);
}

}  // namespace pb::gfx

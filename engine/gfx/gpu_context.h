// What the passes share on the GPU: the programs, the streamed quad buffers, uploads of meshes
// and textures, the framebuffer drawn into (a multisampled one for offscreen targets) and the
// count of what was drawn. Lives while the renderer has a GL context.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <cstdint>
#include <span>
#include <vector>

#include "engine/gfx/frame_scene.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/texture.h"

namespace pb::gfx {

// The lit mesh program in each of its variants (kLit | kShadow | kFog), built when first needed.
struct LitProgram {
  GLuint id = 0;
  bool failed = false;
  GLint model, view_projection, normal, shadow_matrix, shadow_offset, color, texture, light_dir, light_color, sky,
      ground, eye, surface, shadow_strength, shadow_map, fog_color, fog;
  std::uint64_t view_serial = 0;  // the view whose uniforms it holds
};

// The shadow map as the world passes read it this frame.
struct ShadowMapState {
  GLuint texture = 0;
  bool ready = false;  // holds this frame's casters
  mat4 matrix{1.0f};
  float offset = 0.0f;
};

class GpuContext {
 public:
  static constexpr int kLit = 1, kShadow = 2, kFog = 4;

  // Builds the shared programs and buffers in the current context; false (logged) if they fail.
  bool create(FrameReport& report);
  void destroy();

  // Deletes the GL names of textures, buffers and vertex arrays freed since the last frame.
  static void free_dead_names();
  // The framebuffer this frame draws into: the target itself, or a multisampled one of `samples`.
  void choose_framebuffer(std::uint32_t target, int width, int height, int samples_wanted);
  [[nodiscard]] GLuint draw_framebuffer() const { return draw_fbo_; }
  [[nodiscard]] int samples() const { return msaa_fbo_ ? msaa_samples_ : 1; }
  // Resolves the multisampled framebuffer into the target, when there is one.
  void resolve(std::uint32_t target, int width, int height);

  void begin_pass(RenderPass pass, int camera);
  [[nodiscard]] FrameReport& report() { return *report_; }

  void draw_elements(GLsizei count, const void* offset);
  void bind_texture(const Texture* t);
  bool upload(Mesh& m);
  // Streams quads (4 vertices each) for draw_run to draw run by run, with this transform.
  void stream_quads(std::span<const ColorVertex> vertices, const mat4& mvp);
  void draw_run(const Texture* texture, std::uint32_t first_quad, std::uint32_t quad_count);
  [[nodiscard]] const Sprite& blob() const { return blob_; }

  [[nodiscard]] GLuint depth_program() const { return depth_; }
  [[nodiscard]] GLint depth_mvp() const { return depth_mvp_; }
  LitProgram* lit_program(int variant);

  // Written by the shadow pass, read by the mesh passes after it.
  ShadowMapState shadow_map;

  // Meshes of a camera are drawn next, lit as `light` says, shadowed through shadow_map.
  void begin_meshes(const FrameView& view, const FrameLight& light);
  void draw_lit(const DrawItem& item);

 private:
  LitProgram* use_lit(int variant);
  void ensure_msaa(int width, int height, int samples);
  void free_msaa();

  std::uint64_t context_ = 0;
  FrameReport* report_ = nullptr;
  LitProgram lit_programs_[8];
  LitProgram* current_lit_ = nullptr;
  const FrameView* lit_view_ = nullptr;
  const FrameLight* lit_light_ = nullptr;
  std::uint64_t view_serial_ = 0;
  GLuint colour_ = 0, depth_ = 0;
  GLint col_mvp_ = -1, col_tex_ = -1, depth_mvp_ = -1;
  GLuint quad_vao_ = 0, quad_vbo_ = 0, quad_ibo_ = 0;
  std::size_t quad_capacity_ = 0;  // quads the index buffer covers
  std::size_t vbo_bytes_ = 0;
  Texture white_{1, 1};
  std::vector<std::uint8_t> upload_scratch_;  // kept for the next upload that needs it
  Sprite blob_ = sprites::soft_dot(64);
  GLuint msaa_fbo_ = 0, msaa_colour_ = 0, msaa_depth_ = 0;
  int msaa_width_ = 0, msaa_height_ = 0, msaa_samples_ = 0;
  int max_samples_ = 1;
  GLuint draw_fbo_ = 0;
};

// `parts` are joined into one source each; 0 (logged) when they do not compile or link.
GLuint link_program(std::initializer_list<const char*> vs, std::initializer_list<const char*> fs);

}  // namespace pb::gfx

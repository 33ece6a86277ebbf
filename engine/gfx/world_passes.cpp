// The camera passes: background, opaque meshes with their blob shadows, blended meshes, sprites.
#include "engine/gfx/passes.h"

namespace pb::gfx {

void blend_straight_alpha() {
  glEnable(GL_BLEND);
  // Alpha has its own source factor of one, so the target's alpha builds up as coverage. A source
  // alpha of 0.5 over a target alpha of 1 gives 0.5 + 0.5 = 1, where the colour factors would give
  // 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

namespace {

// Blob shadows lie on the surfaces under them, drawn over the opaque meshes without depth writes.
void draw_blobs(const FrameScene& scene, const FrameView& view, GpuContext& gpu) {
  if (scene.blob_vertices.empty()) return;
  // Four vertices make one quad, so 12 vertices are 3 blobs.
  const auto blobs = static_cast<std::uint32_t>(scene.blob_vertices.size() / 4);
  gpu.report().blob_shadows += blobs;
  glDisable(GL_CULL_FACE);
  blend_straight_alpha();
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Negative offsets pull the quads toward the viewer in depth, so a blob lying flat on a surface
  // passes the depth test instead of flickering against it.
  glPolygonOffset(-1.0f, -2.0f);
  gpu.stream_quads(scene.blob_vertices, view.view_projection);
  gpu.draw_run(gpu.blob().texture.get(), 0, blobs);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
}

}  // namespace

void BackgroundPass::draw(const FrameScene&, const FrameView& view, GpuContext& gpu) {
  gpu.begin_pass(RenderPass::Background, view.index);
  // glClear obeys the depth mask, so writes must be on before either clear below.
  glDepthMask(GL_TRUE);
  // A view that does not clear keeps the colours already drawn but starts with fresh depth, so
  // earlier views cannot hide its meshes.
  if (!view.clear) {
    glClear(GL_DEPTH_BUFFER_BIT);
    return;
  }
  const Color top = view.background;
  glClearColor(top.r, top.g, top.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!view.background_bottom) return;
  const std::uint32_t a = Batch2D::pack(top.with_alpha(1.0f));
  const std::uint32_t b = Batch2D::pack(view.background_bottom->with_alpha(1.0f));
  // The corners are already in clip space, hence the identity matrix below. The upper two carry
  // the top colour and the lower two the bottom one, and the rasteriser blends between them.
  const ColorVertex gradient[4] = {{{-1.0f, 1.0f, 0.0f}, {0.0f, 0.0f}, a},
                                   {{1.0f, 1.0f, 0.0f}, {0.0f, 0.0f}, a},
                                   {{1.0f, -1.0f, 0.0f}, {0.0f, 0.0f}, b},
                                   {{-1.0f, -1.0f, 0.0f}, {0.0f, 0.0f}, b}};
  // With the depth test off GL writes no depth either, so the gradient leaves the cleared depth as
  // it is.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  gpu.stream_quads(gradient, mat4(1.0f));
  gpu.draw_run(nullptr, 0, 1);
}

void OpaquePass::draw(const FrameScene& scene, const FrameView& view, GpuContext& gpu) {
  gpu.begin_pass(RenderPass::Opaque, view.index);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // View space mirrors Z (see Camera::view_matrix), so outward-facing triangles turn clockwise.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  gpu.begin_meshes(view, scene.light);
  for (const ViewItem& v : view.opaque) gpu.draw_lit(scene.items[v.item]);
  draw_blobs(scene, view, gpu);
}

void TransparentPass::draw(const FrameScene& scene, const FrameView& view, GpuContext& gpu) {
  gpu.begin_pass(RenderPass::Transparent, view.index);
  if (view.blended.empty()) return;
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  blend_straight_alpha();
  // Blended meshes are tested against the opaque depth but write none, so one drawn early cannot
  // cut out another behind it.
  glDepthMask(GL_FALSE);
  gpu.begin_meshes(view, scene.light);
  for (const ViewItem& v : view.blended) gpu.draw_lit(scene.items[v.item]);
  glDepthMask(GL_TRUE);
}

void SpritePass::draw(const FrameScene& scene, const FrameView& view, GpuContext& gpu) {
  gpu.begin_pass(RenderPass::Sprites, view.index);
  if (view.vertex_count == 0) return;
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  blend_straight_alpha();
  glDepthMask(GL_FALSE);
  gpu.stream_quads(scene.view_vertices(view), view.view_projection);
  // The view's vertices are streamed once, and each run draws its own range of quads from them.
  for (const ColorRun& run : scene.view_runs(view)) gpu.draw_run(run.texture, run.first_quad, run.quad_count);
  glDepthMask(GL_TRUE);
}

}  // namespace pb::gfx

// Sampling a collected frame: an exact signature of its picture, and the screen positions and
// colours whose change since the last frame drawn tells ambience from action.
#include "engine/gfx/frame_change.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/signature.h"
#include "engine/gfx/texture.h"

namespace pb::gfx {

namespace {

// Both signatures at once: `picture` takes everything, `layout` what does not move or fade.
struct Sampler {
  const FrameScene& scene;
  FrameSample& out;
  Signature picture, layout;

  // A value hashed here that differs from the last frame drawn makes motion_between report
  // `restructured` instead of measuring a move.
  void fixed(const auto& value) {
    picture.add(value);
    layout.add(value);
  }
  // Hashes the address only, not what it points to, so contents edited in place have to be caught
  // by a version hashed beside it.
  void identity(const void* p) {
    picture.add(p);
    layout.add(p);
  }
  void texture(const Texture* t) {
    identity(t);
    if (t) fixed(t->version());
  }
  // Colours stay out of `layout`. The list is filled in a fixed walk over the scene, so with equal
  // layouts entry i is the same thing's colour in both samples.
  void colour(std::uint32_t rgba) {
    picture.add(rgba);
    out.colours.push_back(rgba);
  }
  void colour(const Color& c) {
    picture.add(c);
    out.colours.push_back(Batch2D::pack(c));
  }
  // A world point as seen through `view_projection`, in pixels.
  void point(const mat4& view_projection, const vec3& p) {
    const vec4 clip = view_projection * vec4(p, 1.0f);
    if (clip.w <= 1e-4f) {  // behind the eye: any move across it counts as a large one
      out.points.emplace_back(1e6f, 1e6f);
      return;
    }
    const vec2 ndc = vec2(clip) / clip.w;
    // Maps -1..1 to 0..width: x = 0.5 in a view 800 wide gives 0.75 * 800 = 600.
    out.points.emplace_back((ndc.x * 0.5f + 0.5f) * static_cast<float>(scene.width),
                            (ndc.y * 0.5f + 0.5f) * static_cast<float>(scene.height));
  }
  // A null `view_projection` means the positions are taken as pixels already, as the overlay
  // passes them. The uv goes into the layout, so showing another part of a texture is never taken
  // for a slow move.
  void vertices(std::span<const ColorVertex> vs, const mat4* view_projection) {
    fixed(vs.size());
    for (const ColorVertex& v : vs) {
      picture.add(v.position);
      fixed(v.uv);
      colour(v.rgba);
      if (view_projection)
        point(*view_projection, v.position);
      else
        out.points.emplace_back(v.position.x, v.position.y);
    }
  }
  void material(const Material* m) {
    identity(m);
    // The null itself has been hashed above, so gaining or losing a material still changes both
    // signatures.
    if (!m) return;
    fixed(m->shading());
    fixed(m->transparent());
    fixed(m->specular());
    fixed(m->shininess());
    fixed(m->rim());
    texture(m->main_texture().get());
  }
  void item(const DrawItem& item, const mat4& view_projection);
  void view(const FrameView& v);
  void light();
  void overlay();
};

void Sampler::item(const DrawItem& item, const mat4& view_projection) {
  identity(item.renderer);
  identity(item.mesh);
  fixed(item.mesh->version);
  material(item.material);
  fixed(item.lit);
  fixed(item.blended);
  fixed(item.shadowed);
  colour(item.color);
  // The matrix stays out of the layout; the movement it causes is measured by the eight box
  // corners below.
  picture.add(item.model);
  const mat4 to_screen = view_projection * item.model;
  const Bounds& b = item.local_bounds;
  for (int corner = 0; corner < 8; ++corner) {
    // Each bit of `corner` picks one axis: 5 is binary 101, so hi.x, lo.y, hi.z.
    point(to_screen, {corner & 1 ? b.hi.x : b.lo.x, corner & 2 ? b.hi.y : b.lo.y, corner & 4 ? b.hi.z : b.lo.z});
  }
}

// Items in the engine's order, not the view's: a turning model changes which part is nearest
// every frame, and that alone is no new layout. The drawing order goes into the picture.
void Sampler::view(const FrameView& v) {
  picture.add(v.view_projection);
  picture.add(v.eye);
  fixed(v.clear);
  colour(v.background);
  fixed(v.background_bottom.has_value());
  if (v.background_bottom) colour(*v.background_bottom);
  // The counts are layout, so an item coming into or leaving the view normally shows as a
  // restructure, while the indices below only affect the picture.
  fixed(v.opaque.size());
  fixed(v.blended.size());
  for (const ViewItem& i : v.opaque) picture.add(i.item);
  for (const ViewItem& i : v.blended) picture.add(i.item);
  for (const DrawItem& i : scene.items) item(i, v.view_projection);
  vertices(scene.blob_vertices, &v.view_projection);
  vertices(scene.view_vertices(v), &v.view_projection);
  for (const ColorRun& run : scene.view_runs(v)) {
    texture(run.texture);
    fixed(run.first_quad);
    fixed(run.quad_count);
  }
}

// Light and fog have no screen point or listed colour to measure a change by, so even a slow fade
// of them counts as a restructure.
void Sampler::light() {
  const FrameLight& l = scene.light;
  for (const vec3& v : {l.direction, l.color, l.sky, l.ground, l.fog_color}) fixed(v);
  fixed(l.shadow_strength);
  fixed(l.fog);
  fixed(scene.shadow.wanted);
  fixed(scene.shadow.fitted);
  // Picture only: a moving caster changes this every frame, and its movement is already measured
  // through its item's corners.
  picture.add(scene.shadow.signature);
}

void Sampler::overlay() {
  vertices(scene.overlay_vertices, nullptr);
  if (!scene.overlay_commands) return;
  for (const Batch2DCommand& c : *scene.overlay_commands) {
    texture(c.texture);
    fixed(c.clipped);
    // The rectangle counts only while clipping is on, so a leftover value in an unclipped command
    // changes nothing.
    if (c.clipped) fixed(c.clip);
    fixed(c.first_quad);
    fixed(c.quad_count);
  }
}

}  // namespace

void sample_frame(const FrameScene& scene, std::uint32_t target, FrameSample& out) {
  out.points.clear();
  out.colours.clear();
  // The sampler holds references to `scene` and `out`, so the lists fill in place; only the
  // signatures need copying out at the end.
  Sampler s{scene, out, {}, {}};
  s.fixed(target);
  s.fixed(scene.width);
  s.fixed(scene.height);
  s.fixed(scene.view_count);
  s.light();
  for (const FrameView& v : scene.active_views()) s.view(v);
  s.overlay();
  out.picture = s.picture.h;
  out.layout = s.layout.h;
}

FrameMotion motion_between(const FrameSample& now, const FrameSample& drawn) {
  FrameMotion m;
  if (now.picture == drawn.picture) {
    m.same = true;
    return m;
  }
  // The sizes are compared as well because the loops below index both samples with one counter.
  if (now.layout != drawn.layout || now.points.size() != drawn.points.size() ||
      now.colours.size() != drawn.colours.size()) {
    m.restructured = true;
    return m;
  }
  for (std::size_t i = 0; i < now.points.size(); ++i) {
    const vec2 d = glm::abs(now.points[i] - drawn.points[i]);
    // The larger of the two axes, not the length: a move of (3, 4) counts as 4 pixels.
    m.pixels = std::max({m.pixels, d.x, d.y});
  }
  for (std::size_t i = 0; i < now.colours.size(); ++i) {
    // Channels are taken apart before subtracting, so a borrow in one cannot spill into the next:
    // 0x80 against 0x7d is 3 steps.
    for (int shift = 0; shift < 32; shift += 8) {
      const int a = static_cast<int>((now.colours[i] >> shift) & 0xffu);
      const int b = static_cast<int>((drawn.colours[i] >> shift) & 0xffu);
      m.colour_steps = std::max(m.colour_steps, static_cast<float>(std::abs(a - b)));
    }
  }
  // Both measures can still be 0 here although the pictures differ, for instance when only the
  // drawing order changed.
  return m;
}

}  // namespace pb::gfx

// The collect stage: one walk over what the engine draws, into a FrameScene. No GL here, so the
// culling, the camera order and what each pass gets are tested without a context.
#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/gfx/batch2d.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/frame_scene.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/renderers.h"
#include "engine/gfx/shadow_fit.h"

namespace pb::gfx {

Bounds world_bounds_in(const Bounds& b, const mat4& m) {
  const vec3 c = vec3(m * vec4(b.centre(), 1.0f));
  const vec3 e = (b.hi - b.lo) * 0.5f;
  vec3 me(0.0f);
  for (int col = 0; col < 3; ++col) me += glm::abs(vec3(m[col])) * e[col];
  return {c - me, c + me};
}

// Transposing makes t[i] the matrix's row i. A point is inside when -w <= x <= w, and the same for
// y and z, so each side becomes row 3 plus or minus another row, with inside positive. The planes
// are not normalised: their values are good for sign tests, not for distances.
Frustum::Frustum(const mat4& view_projection) {
  const glm::mat4 t = glm::transpose(view_projection);
  planes[0] = t[3] + t[0];
  planes[1] = t[3] - t[0];
  planes[2] = t[3] + t[1];
  planes[3] = t[3] - t[1];
  planes[4] = t[3] + t[2];
  planes[5] = t[3] - t[2];
}

// A false answer is certain, a true one is not: a large box near a frustum corner can pass all six
// planes and still be out of view. That costs a wasted draw but never drops a visible item.
bool Frustum::may_see(const Bounds& b) const {
  for (const vec4& p : planes) {
    // The corner furthest along the plane's normal; if even it is behind, all of the box is.
    const vec3 far{p.x >= 0 ? b.hi.x : b.lo.x, p.y >= 0 ? b.hi.y : b.lo.y, p.z >= 0 ? b.hi.z : b.lo.z};
    if (p.x * far.x + p.y * far.y + p.z * far.z + p.w < 0.0f) return false;
  }
  return true;
}

namespace {

// Colours are written in sRGB; the shaders light in linear light with gamma 2.
vec3 linear(const Color& c) { return {c.r * c.r, c.g * c.g, c.b * c.b}; }

// The first enabled light (else a soft default from above, without shadows) and the first fog.
void collect_light(const Engine& engine, FrameLight& light) {
  // These defaults are written first and then overwritten, so an engine without a Light still gets
  // a full set. The direction points from the surface towards the light, hence the positive y here
  // and the negated forward below.
  light.direction = glm::normalize(vec3(-0.35f, 0.85f, -0.4f));
  light.color = linear(Color{0.75f, 0.75f, 0.75f, 1.0f});
  light.sky = linear(Color{0.42f, 0.44f, 0.5f, 1.0f});
  light.ground = linear(Color{0.36f, 0.33f, 0.32f, 1.0f});
  light.shadow_strength = 0.0f;
  const auto& lights = ComponentList<Light>::members(&engine);
  if (!lights.empty()) {
    // The list's front member is not necessarily the oldest light, since a removal moves the last
    // member into the gap.
    const Light* l = lights.front();
    light.direction = -l->object().forward();
    // Intensity scales the colour after it is squared, so it acts on linear light: a channel of
    // 0.5 at intensity 2 gives 0.25 * 2 = 0.5.
    light.color = linear(l->color) * l->intensity;
    light.sky = linear(l->ambient);
    light.ground = linear(l->ground_ambient);
    light.shadow_strength = std::clamp(l->shadow_strength, 0.0f, 1.0f);
    light.shadow_distance = std::max(l->shadow_distance, 0.1f);
  }
  // Cleared on each call, because the scene can still hold the values of an earlier frame. With a
  // fog present the second component is always above zero, so zero there marks its absence.
  light.fog = vec2(0.0f);
  const auto& fogs = ComponentList<DistanceFog>::members(&engine);
  if (!fogs.empty()) {
    const DistanceFog* f = fogs.front();
    light.fog_color = linear(f->color);
    // Stored as the start and the reciprocal of the range: 20 to 70 becomes (20, 0.02). The floor
    // of 1e-3 keeps the division finite when end is equal to or below start.
    light.fog = vec2(f->start, 1.0f / std::max(f->end - f->start, 1e-3f));
  }
}

DrawItem draw_item(const MeshRenderer& r, Mesh& mesh, std::uint32_t order) {
  // The local bounds are recomputed only when the mesh's version has moved, so renderers sharing a
  // mesh pay for it once. An edit that leaves the version alone would leave culling with the old
  // box.
  if (mesh.bounds_version != mesh.version) {
    mesh.cached_bounds_min = mesh.bounds_min();
    mesh.cached_bounds_max = mesh.bounds_max();
    mesh.bounds_version = mesh.version;
  }
  const Material* m = r.material().get();
  DrawItem item{};
  // The item holds plain pointers to the renderer, mesh and material, so those must outlive its
  // use.
  item.renderer = &r;
  item.mesh = &mesh;
  item.material = m;
  item.color = r.color();
  item.model = r.object().world_matrix();
  item.local_bounds = {mesh.cached_bounds_min, mesh.cached_bounds_max};
  item.bounds = world_bounds_in(item.local_bounds, item.model);
  item.order = order;
  // Either the material or the renderer's own colour can make an item blended. The threshold just
  // below 1 keeps rounding from pushing an opaque colour into the sorted pass; an alpha of
  // 254/255, about 0.996, still blends.
  item.blended = (m && m->transparent()) || item.color.a < 0.999f;
  // An item without a material counts as lit, and as opaque unless its colour says otherwise.
  item.lit = !(m && m->shading() == Shading::Unlit);
  item.casts = r.shadow == ShadowStyle::Map;
  item.receives = r.receive_shadows;
  item.blob = r.shadow == ShadowStyle::Blob;
  return item;
}

void collect_items(const Engine& engine, std::vector<DrawItem>& items) {
  items.clear();
  const auto& renderers = ComponentList<MeshRenderer>::members(&engine);
  for (std::uint32_t i = 0; i < renderers.size(); ++i) {
    MeshRenderer* r = renderers[i];
    // The list position becomes the item's order, used to break ties. Renderers without a mesh are
    // skipped, so the order can have gaps and is not an index into items.
    if (r->mesh()) items.push_back(draw_item(*r, *r->mesh(), i));
  }
}

// Cameras draw by depth, then in the order they were made, whatever order the list holds them in.
void collect_views(const Engine& engine, FrameScene& scene) {
  std::vector<Camera*>& cameras = scene.camera_order;
  cameras.clear();
  for (Camera* c : ComponentList<Camera>::members(&engine)) cameras.push_back(c);
  std::sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
    if (a->depth != b->depth) return a->depth < b->depth;
    return a->creation_order() < b->creation_order();
  });
  // The array only grows, so each view's vectors keep their capacity between frames. Entries from
  // view_count on are stale and must not be read.
  if (scene.views.size() < cameras.size()) scene.views.resize(cameras.size());
  scene.view_count = cameras.size();
  // Needs width and height already set and at least 1, which collect() sees to before calling
  // this.
  const float aspect = static_cast<float>(scene.width) / static_cast<float>(scene.height);
  for (std::size_t i = 0; i < cameras.size(); ++i) {
    FrameView& v = scene.views[i];
    Camera& cam = *cameras[i];
    v.camera = &cam;
    v.index = static_cast<int>(i);
    v.view = cam.view_matrix();
    v.projection = cam.projection_matrix(aspect);
    v.view_projection = v.projection * v.view;
    v.eye = cam.object().position();
    v.clear = cam.clear;
    v.background = cam.background;
    v.background_bottom = cam.background_bottom;
  }
}

// Culls the frame's meshes to the camera's view and splits them into opaque (near to far, so
// hidden surfaces are rejected early) and blended (far to near, so they layer correctly).
void cull_and_sort(const std::vector<DrawItem>& items, FrameView& view) {
  const Frustum frustum(view.view_projection);
  view.opaque.clear();
  view.blended.clear();
  view.culled = 0;
  for (std::uint32_t i = 0; i < items.size(); ++i) {
    const DrawItem& item = items[i];
    if (!frustum.may_see(item.bounds)) {
      ++view.culled;
      continue;
    }
    // Distance is taken to the object's position, not to the centre of its bounds. The stored
    // index points into items, so that vector must keep its order while the view is in use.
    const ViewItem v{i, glm::distance(item.renderer->object().position(), view.eye)};
    (item.blended ? view.blended : view.opaque).push_back(v);
  }
  // Builds the comparator for either direction. Ties fall back to the item's order because
  // std::sort is not stable, and items at equal distance could otherwise swap places between
  // frames.
  const auto by = [&items](bool far_first) {
    return [&items, far_first](const ViewItem& a, const ViewItem& b) {
      if (a.distance != b.distance) return far_first ? a.distance > b.distance : a.distance < b.distance;
      return items[a.item].order < items[b.item].order;
    };
  };
  std::sort(view.opaque.begin(), view.opaque.end(), by(false));
  std::sort(view.blended.begin(), view.blended.end(), by(true));
}

// The ground height under a blob-shadowed item: the top of the highest receiver below its centre.
float ground_under(const std::vector<DrawItem>& items, const DrawItem& item) {
  const vec3 c = item.bounds.centre();
  const float bottom = item.bounds.lo.y;
  // Stands for no ground found; collect_blobs tests for it with a limit of -1e29.
  float best = -1e30f;
  for (const DrawItem& g : items) {
    if (&g == &item || g.blended || g.blob || !g.receives) continue;
    const Bounds& b = g.bounds;
    // Only the item's centre has to lie over the receiver, so a box half over a ledge takes the
    // height of the side its centre is on.
    if (c.x < b.lo.x || c.x > b.hi.x || c.z < b.lo.z || c.z > b.hi.z) continue;
    // The 0.05 lets an item sink slightly into its ground and still find it: with its bottom at 0,
    // a top at 0.04 counts and one at 0.06 does not.
    if (b.hi.y <= bottom + 0.05f && b.hi.y > best) best = b.hi.y;
  }
  return best;
}

// Corners must come as top left, top right, bottom right, bottom left, to match the uv order
// below.
void quad(std::vector<ColorVertex>& out, const vec3 (&corners)[4], const ScreenRect& uv, std::uint32_t rgba) {
  const vec2 uvs[4] = {{uv.x, uv.y + uv.h}, {uv.x + uv.w, uv.y + uv.h}, {uv.x + uv.w, uv.y}, {uv.x, uv.y}};
  for (int i = 0; i < 4; ++i) out.push_back({corners[i], uvs[i], rgba});
}

// Soft patches laid on the top of the nearest receiver below each item that asks for one,
// fainter and wider the higher the item floats.
void collect_blobs(FrameScene& scene) {
  const ScreenRect blob_uv{0.0f, 0.0f, 1.0f, 1.0f};  // the whole of the soft dot
  scene.blob_vertices.clear();
  for (const DrawItem& item : scene.items) {
    if (!item.blob) continue;
    const float ground_y = ground_under(scene.items, item);
    if (ground_y < -1e29f) continue;
    const Bounds& b = item.bounds;
    const float radius = std::max(b.hi.x - b.lo.x, b.hi.z - b.lo.z) * 0.6f;
    if (radius <= 0.0f) continue;
    const float height = std::max(b.lo.y - ground_y, 0.0f);
    // The patch fades out at a height of four radii. With radius 0.6 and height 1.2, fade is 1 -
    // 1.2 / 2.4 = 0.5 and the patch widens to 0.6 * 1.25 = 0.75.
    const float fade = std::clamp(1.0f - height / (radius * 4.0f), 0.0f, 1.0f);
    if (fade <= 0.0f) continue;
    const float rr = radius * (1.0f + 0.5f * (1.0f - fade));
    // Lifted a little so the patch does not fight the ground surface for depth.
    const float y = ground_y + 0.01f;
    const vec3 c = b.centre();
    const vec3 corners[4] = {
        {c.x - rr, y, c.z + rr}, {c.x + rr, y, c.z + rr}, {c.x + rr, y, c.z - rr}, {c.x - rr, y, c.z - rr}};
    // Zero strength falls back to 0.5, so blobs still show without a shadow-casting light.
    const float strength = scene.light.shadow_strength > 0.0f ? scene.light.shadow_strength : 0.5f;
    quad(scene.blob_vertices, corners, blob_uv, Batch2D::pack(Color{0.0f, 0.0f, 0.0f, 0.75f * strength * fade}));
  }
}

void world_quad(FrameScene& scene, FrameView& view, const Texture* texture, const vec3 (&corners)[4],
                const ScreenRect& uv, std::uint32_t rgba) {
  // Neighbouring quads with one texture share a run; textures A, A, B, A make three. Testing
  // run_count first keeps a view from extending the previous view's run, and keeps back() off an
  // empty vector.
  if (view.run_count == 0 || scene.world_runs.back().texture != texture) {
    scene.world_runs.push_back({texture, view.vertex_count / 4, 0});
    ++view.run_count;
  }
  ++scene.world_runs.back().quad_count;
  quad(scene.world_vertices, corners, uv, rgba);
  view.vertex_count += 4;
}

// Sprites (by sorting order, then far to near) and particles as quads facing the camera.
void collect_sprites(const Engine& engine, FrameScene& scene, FrameView& view) {
  // Each view owns a contiguous slice of the shared vertex and run arrays, so one view must be
  // finished before the next starts.
  view.first_vertex = static_cast<std::uint32_t>(scene.world_vertices.size());
  view.first_run = static_cast<std::uint32_t>(scene.world_runs.size());
  view.vertex_count = view.run_count = 0;
  std::vector<const SpriteRenderer*>& sprites = scene.sprite_order;
  sprites.clear();
  for (const SpriteRenderer* s : ComponentList<SpriteRenderer>::members(&engine)) sprites.push_back(s);
  const vec3 eye = view.eye;
  std::sort(sprites.begin(), sprites.end(), [&](const SpriteRenderer* a, const SpriteRenderer* b) {
    if (a->sorting_order != b->sorting_order) return a->sorting_order < b->sorting_order;
    return glm::distance(a->object().position(), eye) > glm::distance(b->object().position(), eye);
  });
  for (const SpriteRenderer* s : sprites) {
    const vec2 h = s->sprite.world_size() * 0.5f;
    const Object& o = s->object();
    // A sprite's corners go through its object's transform; only the particles below are built
    // from the camera's axes.
    const vec3 corners[4] = {o.local_to_world({-h.x, h.y, 0}), o.local_to_world({h.x, h.y, 0}),
                             o.local_to_world({h.x, -h.y, 0}), o.local_to_world({-h.x, -h.y, 0})};
    world_quad(scene, view, s->sprite.texture.get(), corners, s->sprite.uv, Batch2D::pack(s->color));
  }
  const vec3 cam_right = view.camera->object().right();
  const vec3 cam_up = view.camera->object().up();
  for (const ParticleSystem* ps : ComponentList<ParticleSystem>::members(&engine)) {
    const auto& pool = ps->particles();
    for (std::size_t i = 0; i < ps->alive_count(); ++i) {
      const auto& p = pool[i];
      const float hs = ps->size_at(p) * 0.5f;
      const vec3 r = cam_right * hs, u = cam_up * hs;
      const vec3 corners[4] = {p.position - r + u, p.position + r + u, p.position + r - u, p.position - r - u};
      world_quad(scene, view, ps->sprite.texture.get(), corners, ps->sprite.uv, Batch2D::pack(ps->color_at(p)));
    }
  }
}

void collect_overlay(const Batch2D& overlay, FrameScene& scene) {
  scene.overlay_vertices.clear();
  for (const Vertex2D& v : overlay.vertices()) scene.overlay_vertices.push_back({{v.position, 0.0f}, v.uv, v.rgba});
  // The vertices are copied but the commands are only pointed to, so the overlay must stay alive
  // and unchanged while the scene is in use.
  scene.overlay_commands = &overlay.commands();
}

}  // namespace

// The order matters: the size is needed for the views' aspect, the items for culling, and both
// light and items for the blobs. World vertices and runs are cleared once, outside the loop,
// because every view appends to them.
void collect(Engine& engine, int width, int height, const Batch2D& overlay, FrameScene& out) {
  out.width = std::max(1, width);
  out.height = std::max(1, height);
  collect_light(engine, out.light);
  collect_items(engine, out.items);
  collect_views(engine, out);
  out.world_vertices.clear();
  out.world_runs.clear();
  for (std::size_t i = 0; i < out.view_count; ++i) {
    cull_and_sort(out.items, out.views[i]);
    collect_sprites(engine, out, out.views[i]);
  }
  fit_shadow(out, Camera::primary(engine));
  collect_blobs(out);
  collect_overlay(overlay, out);
}

}  // namespace pb::gfx

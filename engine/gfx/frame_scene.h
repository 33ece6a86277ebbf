// What one frame draws, as the collect stage found it: plain data, no GL. The passes submit it as
// it stands, and the renderer compares it with the last frame drawn to skip unchanged ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/gfx/batch2d.h"

namespace pb {
class Camera;
class Engine;
class Material;
class Mesh;
class MeshRenderer;
class SpriteRenderer;
class Texture;
}  // namespace pb

namespace pb::gfx {

// An axis-aligned box in world space (or in whichever space its maker says).
struct Bounds {
  vec3 lo{0.0f}, hi{0.0f};
  [[nodiscard]] vec3 centre() const { return (lo + hi) * 0.5f; }
};

// The box around `b` once moved by `m`.
Bounds world_bounds_in(const Bounds& b, const mat4& m);

// The six planes of a view-projection matrix, pointing inwards.
struct Frustum {
  vec4 planes[6];
  explicit Frustum(const mat4& view_projection);
  [[nodiscard]] bool may_see(const Bounds& b) const;
};

// A vertex of the streamed quads (sprites, particles, blob shadows, the overlay, a gradient).
struct ColorVertex {
  vec3 position;
  vec2 uv;
  std::uint32_t rgba;
};

// Quads in a row that share a texture.
struct ColorRun {
  const Texture* texture;
  std::uint32_t first_quad;  // counted from the first quad of the list the run belongs to
  std::uint32_t quad_count;
};

// A mesh renderer with a mesh, once a frame, with what drawing it needs.
struct DrawItem {
  const MeshRenderer* renderer;
  Mesh* mesh;
  const Material* material;  // nullptr: the default surface and no texture
  Color color;
  mat4 model;
  Bounds local_bounds;  // the mesh's own box
  Bounds bounds;        // in world space
  std::uint32_t order;  // position in the engine's list, to break ties the same way every frame
  bool blended;
  bool lit;
  bool casts;           // into the shadow map
  bool receives;        // shadows
  bool blob;            // asks for a blob shadow
  bool shadowed;        // some other caster lies between it and the light (the map is looked up)
  Bounds light_bounds;  // in the light's view space (only where the shadow map is fitted)
};

// An item as one camera draws it, with its sort key.
struct ViewItem {
  std::uint32_t item;  // index into FrameScene::items
  float distance;      // from the camera's eye
};

// One camera's view, in drawing order.
struct FrameView {
  Camera* camera = nullptr;
  int index = 0;
  mat4 view{1.0f}, projection{1.0f}, view_projection{1.0f};
  vec3 eye{0.0f};
  bool clear = true;
  Color background;
  std::optional<Color> background_bottom;
  std::vector<ViewItem> opaque;   // near to far
  std::vector<ViewItem> blended;  // far to near
  std::uint32_t culled = 0;       // items outside this view
  // Sprites and particles: quads in FrameScene::world_vertices, runs in FrameScene::world_runs.
  std::uint32_t first_vertex = 0, vertex_count = 0;
  std::uint32_t first_run = 0, run_count = 0;
};

// The first light (or a soft default from above) and the first fog, in linear colour.
struct FrameLight {
  vec3 direction{0.0f, 1.0f, 0.0f}, color{1.0f}, sky{0.2f}, ground{0.1f};
  float shadow_strength = 0.0f;
  float shadow_distance = 40.0f;
  vec3 fog_color{1.0f};
  vec2 fog{0.0f};  // start, 1 / (end - start); y = 0: no fog
};

// The shadow map fitted to the primary camera's view and to the casters.
struct FrameShadow {
  bool wanted = false;  // a light casts shadows and some camera draws
  bool fitted = false;  // there is a caster inside a box worth drawing
  mat4 light_view_projection{1.0f};
  mat4 matrix{1.0f};                   // world to the map's texture coordinates and depth
  float offset = 0.0f;                 // depth bias, in world units
  std::vector<std::uint32_t> casters;  // items drawn into the map
  std::uint64_t signature = 0;         // of the box and the casters: equal means the same map
};

struct FrameScene {
  int width = 1, height = 1;
  FrameLight light;
  FrameShadow shadow;
  std::vector<DrawItem> items;
  std::vector<FrameView> views;  // only the first view_count are this frame's (the rest keep their room)
  std::size_t view_count = 0;
  std::vector<ColorVertex> world_vertices;
  std::vector<ColorRun> world_runs;
  std::vector<ColorVertex> blob_vertices;  // in world space, the same for every view
  std::vector<ColorVertex> overlay_vertices;
  const std::vector<Batch2DCommand>* overlay_commands = nullptr;
  std::vector<Camera*> camera_order;                // scratch for sorting the cameras
  std::vector<const SpriteRenderer*> sprite_order;  // scratch for sorting a view's sprites

  [[nodiscard]] std::span<const FrameView> active_views() const { return {views.data(), view_count}; }
  [[nodiscard]] std::span<const ColorVertex> view_vertices(const FrameView& v) const {
    return {world_vertices.data() + v.first_vertex, v.vertex_count};
  }
  [[nodiscard]] std::span<const ColorRun> view_runs(const FrameView& v) const {
    return {world_runs.data() + v.first_run, v.run_count};
  }
};

// Walks the engine's cameras, lights, fogs, mesh and sprite renderers and particle systems once,
// and the overlay batch, into `out` (its lists keep their room from frame to frame). CPU only.
void collect(Engine& engine, int width, int height, const Batch2D& overlay, FrameScene& out);

}  // namespace pb::gfx

// Fitting the shadow map: an orthographic box seen from the light, around what the camera sees up
// to the shadow distance and where casters and receivers are, snapped to the map's texels.
#include "engine/gfx/shadow_fit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/renderers.h"
#include "engine/gfx/signature.h"

namespace pb::gfx {

namespace {

bool in_map(const DrawItem& item) { return item.lit && !item.blended && (item.casts || item.receives); }
bool caster(const DrawItem& item) { return item.lit && !item.blended && item.casts; }

// The camera's view up to the shadow distance, in light space.
Bounds view_in_light(const FrameView& view, float aspect, float shadow_distance, const mat4& light_view) {
  const Camera& cam = *view.camera;
  const float near_d = std::max(cam.near_clip, 1e-3f);
  const float far_d = std::max(std::min(cam.far_clip, shadow_distance), near_d + 1e-3f);
  const Object& co = cam.object();
  const vec3 fwd = co.forward(), right = co.right(), cup = co.up();
  Bounds box{vec3(1e30f), vec3(-1e30f)};
  for (float d : {near_d, far_d}) {
    const float hh = cam.orthographic() ? cam.orthographic_size : d * std::tan(glm::radians(cam.field_of_view) * 0.5f);
    const float hw = hh * aspect;
    for (float sx : {-1.0f, 1.0f}) {
      for (float sy : {-1.0f, 1.0f}) {
        const vec3 p = view.eye + fwd * d + right * (hw * sx) + cup * (hh * sy);
        const vec3 l = vec3(light_view * vec4(p, 1.0f));
        box.lo = glm::min(box.lo, l);
        box.hi = glm::max(box.hi, l);
      }
    }
  }
  return box;
}

// Where shadows can be cast and received, in light space; false when nothing casts.
bool scene_in_light(std::vector<DrawItem>& items, const mat4& light_view, Bounds& box) {
  box = {vec3(1e30f), vec3(-1e30f)};
  bool any_caster = false;
  for (DrawItem& item : items) {
    if (!in_map(item)) continue;
    any_caster = any_caster || item.casts;
    item.light_bounds = world_bounds_in(item.bounds, light_view);
    box.lo = glm::min(box.lo, item.light_bounds.lo);
    box.hi = glm::max(box.hi, item.light_bounds.hi);
  }
  return any_caster;
}

// Only a receiver with another caster over it, as the light sees them, looks the map up; the
// rest of the screen skips the look-up, the dearest part of a shadow.
void mark_shadowed(std::vector<DrawItem>& items) {
  for (DrawItem& r : items) {
    if (!r.lit || r.blended || !r.receives) continue;
    for (const DrawItem& c : items) {
      if (&c == &r || !caster(c)) continue;
      const Bounds& a = r.light_bounds;
      const Bounds& b = c.light_bounds;
      // Light space looks down -z: the caster must reach nearer the light than the receiver's far side.
      if (b.lo.x < a.hi.x && b.hi.x > a.lo.x && b.lo.y < a.hi.y && b.hi.y > a.lo.y && b.hi.z > a.lo.z) {
        r.shadowed = true;
        break;
      }
    }
  }
}

// The casters inside the light's box, and the signature of the map they draw.
void list_casters(const std::vector<DrawItem>& items, FrameShadow& shadow) {
  const Frustum light_box(shadow.light_view_projection);
  Signature casters;
  casters.add(shadow.light_view_projection);
  for (std::uint32_t i = 0; i < items.size(); ++i) {
    const DrawItem& item = items[i];
    if (!caster(item) || !light_box.may_see(item.bounds)) continue;
    shadow.casters.push_back(i);
    casters.add(item.model);
    casters.add(static_cast<const void*>(item.mesh));
    casters.add(item.mesh->version);
  }
  shadow.signature = casters.h;
}

const FrameView& shadow_view(const FrameScene& scene, const Camera* primary) {
  std::size_t pick = 0;
  for (std::size_t i = 0; i < scene.view_count; ++i) {
    if (scene.views[i].camera == primary) pick = i;
  }
  return scene.views[pick];
}

}  // namespace

void fit_shadow(FrameScene& out, const Camera* primary) {
  FrameShadow& shadow = out.shadow;
  shadow.casters.clear();
  shadow.fitted = false;
  shadow.wanted = out.view_count > 0 && out.light.shadow_strength > 0.0f;
  if (!shadow.wanted) return;
  const vec3 to_light = glm::normalize(out.light.direction);
  const vec3 up = std::abs(to_light.y) > 0.99f ? vec3(0.0f, 0.0f, 1.0f) : vec3(0.0f, 1.0f, 0.0f);
  const mat4 light_view = glm::lookAt(vec3(0.0f), -to_light, up);
  const float aspect = static_cast<float>(out.width) / static_cast<float>(out.height);
  const Bounds seen = view_in_light(shadow_view(out, primary), aspect, out.light.shadow_distance, light_view);
  Bounds scene;
  const bool any_caster = scene_in_light(out.items, light_view, scene);
  mark_shadowed(out.items);
  vec2 lo = glm::max(vec2(seen.lo), vec2(scene.lo));
  vec2 hi = glm::min(vec2(seen.hi), vec2(scene.hi));
  if (!any_caster || lo.x >= hi.x || lo.y >= hi.y) return;
  // Square texels, snapped to the texel grid so the shadows of still things stay still.
  const float extent = std::max(hi.x - lo.x, hi.y - lo.y) * 1.02f + 1e-3f;
  const float texel = extent / static_cast<float>(kShadowMapSize);
  const vec2 centre = glm::floor((lo + hi) * 0.5f / texel) * texel;
  lo = centre - vec2(extent * 0.5f);
  hi = centre + vec2(extent * 0.5f);
  // Light space looks down -z: the nearest caster has the largest z.
  const float z_near = -(scene.hi.z + 0.5f), z_far = -(scene.lo.z - 0.5f);
  shadow.light_view_projection = glm::ortho(lo.x, hi.x, lo.y, hi.y, z_near, z_far) * light_view;
  const mat4 to_texture = glm::translate(mat4(1.0f), vec3(0.5f)) * glm::scale(mat4(1.0f), vec3(0.5f));
  shadow.matrix = to_texture * shadow.light_view_projection;
  shadow.offset = texel * 1.5f;
  shadow.fitted = true;
  list_casters(out.items, shadow);
}

}  // namespace pb::gfx

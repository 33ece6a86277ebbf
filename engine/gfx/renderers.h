// What draws in the world: mesh renderers, sprite renderers and the directional light.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "engine/core/object.h"
#include "engine/gfx/component_list.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/sprite.h"

namespace pb {

// How a mesh renderer darkens what is under it.
enum class ShadowStyle : std::uint8_t {
  None,  // casts nothing
  Map,   // drawn into the main light's shadow map (the full shape, on every receiver)
  Blob,  // a soft round patch on the surface below, far cheaper than the map
};

// Draws a mesh with a shared material, optionally tinted through its own property block.
// Disabling the component (or deactivating its object) hides it.
class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
      : mesh_(std::move(mesh)), material_(std::move(material)) {}
  ~MeshRenderer() override;

  [[nodiscard]] const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
  void set_mesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }
  // The shared material: editing it edits every renderer that uses it.
  [[nodiscard]] const std::shared_ptr<Material>& material() const { return material_; }
  void set_material(std::shared_ptr<Material> material) { material_ = std::move(material); }

  // Property block: per-renderer overrides. get copies this renderer's overrides into `out`
  // (an empty block when it has none); set copies `block` in (an empty block clears).
  [[nodiscard]] bool has_material_overrides() const { return !block_.empty(); }
  void get_material_overrides(MaterialOverrides& out) const { out = block_; }
  void set_material_overrides(const MaterialOverrides& block) { block_ = block; }
  void clear_material_overrides() { block_.clear(); }

  // What is drawn: the block's colour when it sets one, else the material's (white without one).
  [[nodiscard]] Color color(std::string_view property = "_Color") const;

  // Opaque lit meshes cast into the shadow map and receive it unless told otherwise; blended and
  // unlit ones never take part in the map (a blob still works for them).
  ShadowStyle shadow = ShadowStyle::Map;
  bool receive_shadows = true;

  void on_enable() override;
  void on_disable() override;
  void describe(DumpFields& out) const override;

 private:
  friend class gfx::ComponentList<MeshRenderer>;
  std::shared_ptr<Mesh> mesh_;
  std::shared_ptr<Material> material_;
  MaterialOverrides block_;
  gfx::ListSlot list_slot_;
};

// A textured quad in the object's XY plane, facing -Z, sized by its sprite (pixels per unit)
// and the object's scale; blended with its colour's alpha.
class SpriteRenderer : public Component {
 public:
  SpriteRenderer() = default;
  explicit SpriteRenderer(Sprite sprite, const Color& colour = Color::white())
      : sprite(std::move(sprite)), color(colour) {}
  ~SpriteRenderer() override;

  Sprite sprite;
  Color color = Color::white();
  // Larger orders draw later (over smaller ones) among sprites.
  int sorting_order = 0;

  void on_enable() override;
  void on_disable() override;

 private:
  friend class gfx::ComponentList<SpriteRenderer>;
  gfx::ListSlot list_slot_;
};

// The scene's one directional light: it shines along its object's forward axis. With several
// enabled, the first one found is used; with none, a soft default light from above.
class Light : public Component {
 public:
  ~Light() override;
  Color color = Color::white();
  float intensity = 1.0f;
  // The light that reaches every surface from all around: `ambient` from the sky above, blending
  // into `ground_ambient` for surfaces that face down.
  Color ambient = Color{0.42f, 0.44f, 0.5f, 1.0f};
  Color ground_ambient = Color{0.36f, 0.33f, 0.32f, 1.0f};
  // How dark the shadow map's shadows are (0: no shadow map at all, 1: direct light fully blocked),
  // and how far from the camera they reach (the map covers what the camera sees up to there).
  float shadow_strength = 0.6f;
  float shadow_distance = 40.0f;

  void on_enable() override;
  void on_disable() override;

 private:
  friend class gfx::ComponentList<Light>;
  gfx::ListSlot list_slot_;
};

}  // namespace pb

namespace pb {

// Distance fog for the scene: lit and unlit meshes fade into `color` between `start` and `end`
// world units from the camera (linear). The first enabled one counts; sprites and the overlay
// are not fogged.
class DistanceFog : public Component {
 public:
  ~DistanceFog() override;
  Color color = Color::rgba8(230, 236, 245);
  float start = 20.0f;
  float end = 80.0f;

  void on_enable() override;
  void on_disable() override;

 private:
  friend class gfx::ComponentList<DistanceFog>;
  gfx::ListSlot list_slot_;
};

}  // namespace pb

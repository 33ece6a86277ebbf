// Shared materials (a shading model, named colours, a main texture) and per-renderer overrides.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/color.h"
#include "engine/gfx/texture.h"

namespace pb {

enum class Shading : std::uint8_t {
  Lit,    // the directional light and ambient
  Unlit,  // the colour as it is
};

// Named colour properties, "_Color" being the main colour every shader multiplies in.
class ColorProperties {
 public:
  void set_color(std::string_view name, const Color& colour);
  // The colour stored under that name, or `fallback` when there is none.
  [[nodiscard]] Color get_color(std::string_view name, const Color& fallback = Color::white()) const;
  [[nodiscard]] bool has_color(std::string_view name) const;
  [[nodiscard]] bool empty() const { return colours_.empty(); }
  void clear() { colours_.clear(); }
  [[nodiscard]] const std::vector<std::pair<std::string, Color>>& entries() const { return colours_; }
  friend bool operator==(const ColorProperties&, const ColorProperties&) = default;

 private:
  std::vector<std::pair<std::string, Color>> colours_;
};

// Shared by every renderer that uses it: changing its colour changes them all.
class Material {
 public:
  explicit Material(std::string name = "Material", const Color& colour = Color::white(),
                    Shading shading = Shading::Lit);

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] Shading shading() const { return shading_; }
  void set_shading(Shading shading) { shading_ = shading; }

  [[nodiscard]] Color color() const { return properties_.get_color("_Color"); }
  void set_color(const Color& colour) { properties_.set_color("_Color", colour); }
  void set_color(std::string_view name, const Color& colour) { properties_.set_color(name, colour); }
  [[nodiscard]] Color get_color(std::string_view name) const { return properties_.get_color(name); }
  [[nodiscard]] bool has_color(std::string_view name) const { return properties_.has_color(name); }

  [[nodiscard]] const std::shared_ptr<Texture>& main_texture() const { return texture_; }
  void set_main_texture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }

  // Blended over what is behind (drawn after opaque things, far to near); the alpha of the
  // colour then counts.
  [[nodiscard]] bool transparent() const { return transparent_; }
  void set_transparent(bool on) { transparent_ = on; }

  // Surface response of lit materials. Specular: strength of the soft highlight (0: none);
  // shininess: how tight it is (higher: smaller, sharper); rim: strength of the light along the
  // silhouette that lifts shapes off the background (0: none).
  [[nodiscard]] float specular() const { return specular_; }
  void set_specular(float strength) { specular_ = strength < 0.0f ? 0.0f : strength; }
  [[nodiscard]] float shininess() const { return shininess_; }
  void set_shininess(float exponent) { shininess_ = exponent < 1.0f ? 1.0f : exponent; }
  [[nodiscard]] float rim() const { return rim_; }
  void set_rim(float strength) { rim_ = strength < 0.0f ? 0.0f : strength; }

  [[nodiscard]] std::shared_ptr<Material> clone(std::string name) const;

 private:
  std::string name_;
  Shading shading_;
  ColorProperties properties_;
  std::shared_ptr<Texture> texture_;
  bool transparent_ = false;
  float specular_ = 0.18f;
  float shininess_ = 24.0f;
  float rim_ = 0.12f;
};

// Per-renderer overrides of a material's colour properties; the material itself never changes.
// A renderer copies the block it is given, so one block can be reused to tint many renderers.
class MaterialOverrides {
 public:
  void set_color(std::string_view name, const Color& colour) { properties_.set_color(name, colour); }
  [[nodiscard]] Color get_color(std::string_view name) const { return properties_.get_color(name, Color::clear()); }
  [[nodiscard]] bool has_color(std::string_view name) const { return properties_.has_color(name); }
  [[nodiscard]] bool empty() const { return properties_.empty(); }
  void clear() { properties_.clear(); }
  [[nodiscard]] const ColorProperties& properties() const { return properties_; }
  friend bool operator==(const MaterialOverrides&, const MaterialOverrides&) = default;

 private:
  ColorProperties properties_;
};

}  // namespace pb

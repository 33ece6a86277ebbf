// Named colour properties and materials.
#include "engine/gfx/material.h"

#include <algorithm>

namespace pb {

// Stores colours in a short list searched from the front; setting a known name replaces its value
// in place, so each name appears once.
void ColorProperties::set_color(std::string_view name, const Color& colour) {
  for (auto& [key, value] : colours_) {
    if (key == name) {
      value = colour;
      return;
    }
  }
  colours_.emplace_back(std::string(name), colour);
}

Color ColorProperties::get_color(std::string_view name, const Color& fallback) const {
  for (const auto& [key, value] : colours_) {
    if (key == name) return value;
  }
  return fallback;
}

bool ColorProperties::has_color(std::string_view name) const {
  return std::any_of(colours_.begin(), colours_.end(), [&](const auto& e) { return e.first == name; });
}

Material::Material(std::string name, const Color& colour, Shading shading) : name_(std::move(name)), shading_(shading) {
  set_color(colour);
}

// The copy has its own colours and settings but shares the texture object, so changing the
// texture's contents shows in both materials.
std::shared_ptr<Material> Material::clone(std::string name) const {
  auto m = std::make_shared<Material>(*this);
  m->name_ = std::move(name);
  return m;
}

}  // namespace pb

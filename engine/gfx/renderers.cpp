// Mesh, sprite and light components: membership of the renderer's lists and the colour rules.
#include "engine/gfx/renderers.h"

#include <fmt/format.h>

namespace pb {

// Puts each of the four component types into a list of its own kind when enabled and takes it out
// when disabled, which is how the renderer finds them. The same list_slot_ must go to both calls.
// The destructors remove too, so that no list keeps a pointer to a destroyed component; after
// on_disable that is a second removal.
MeshRenderer::~MeshRenderer() { gfx::ComponentList<MeshRenderer>::remove(list_slot_); }
void MeshRenderer::on_enable() { gfx::ComponentList<MeshRenderer>::add(this, list_slot_); }
void MeshRenderer::on_disable() { gfx::ComponentList<MeshRenderer>::remove(list_slot_); }

Color MeshRenderer::color(std::string_view property) const {
  // Decided per property: an override of one name leaves the others to the material.
  if (block_.has_color(property)) return block_.get_color(property);
  return material_ ? material_->get_color(property) : Color::white();
}

void MeshRenderer::describe(DumpFields& out) const {
  // Dumps the resolved colour, override included, so 0.5 reads as 0.500.
  const Color c = color();
  out.add("color", fmt::format("{:.3f} {:.3f} {:.3f} {:.3f}", c.r, c.g, c.b, c.a));
}

SpriteRenderer::~SpriteRenderer() { gfx::ComponentList<SpriteRenderer>::remove(list_slot_); }
void SpriteRenderer::on_enable() { gfx::ComponentList<SpriteRenderer>::add(this, list_slot_); }
void SpriteRenderer::on_disable() { gfx::ComponentList<SpriteRenderer>::remove(list_slot_); }

Light::~Light() { gfx::ComponentList<Light>::remove(list_slot_); }
void Light::on_enable() { gfx::ComponentList<Light>::add(this, list_slot_); }
void Light::on_disable() { gfx::ComponentList<Light>::remove(list_slot_); }

DistanceFog::~DistanceFog() { gfx::ComponentList<DistanceFog>::remove(list_slot_); }
void DistanceFog::on_enable() { gfx::ComponentList<DistanceFog>::add(this, list_slot_); }
void DistanceFog::on_disable() { gfx::ComponentList<DistanceFog>::remove(list_slot_); }

}  // namespace pb

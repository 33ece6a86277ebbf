/*
 * Copies colours from a model's slot renderers to its figure: on_create first gathers one colour
 * per role, then walks child 0 and overrides the parts whose names give a role with a colour.
 */
#include "games/slide_race/rider_paint.h"

#include <string_view>

#include "engine/gfx/renderers.h"

namespace pb::slide {

// Names must match whole: "Hand" is Skin, while "Hands" would give RoleCount.
RiderPaint::Role RiderPaint::role_of(std::string_view part) {
  for (std::string_view n : {"Skull", "Neck", "Nose", "Forearm", "Hand"})
    if (part == n) return Skin;
  for (std::string_view n : {"Body", "Sleeve", "Belly"})
    if (part == n) return Shirt;
  for (std::string_view n : {"Hair", "HairBack", "Tie", "Tail", "Spike", "Bun"})
    if (part == n) return Hair;
  for (std::string_view n : {"Skirt", "Waist", "Leg"})
    if (part == n) return Lower;
  return RoleCount;
}

void RiderPaint::on_create() {
  Object& model = object();
  if (model.child_count() == 0) return;
  std::array<Color, RoleCount> colour{};
  std::array<bool, RoleCount> has{};
  for (int r = 0; r < RoleCount; ++r) {
    const int slot = slot_of[static_cast<std::size_t>(r)];
    // Child 0 is the figure itself, so 0 is no more a slot than -1 is; an index past the last
    // child is skipped too.
    if (slot <= 0 || static_cast<std::size_t>(slot) >= model.child_count()) continue;
    if (auto* renderer = model.child(static_cast<std::size_t>(slot))->get_component<MeshRenderer>()) {
      colour[static_cast<std::size_t>(r)] = renderer->color();
      has[static_cast<std::size_t>(r)] = true;
    }
  }
  MaterialOverrides block;
  for (MeshRenderer* part : model.child(0)->components_in_subtree<MeshRenderer>(true)) {
    const Role role = role_of(part->object().name());
    // RoleCount is tested first because it is one past the end of has.
    if (role == RoleCount || !has[role]) continue;
    block.set_color("_Color", colour[role]);
    part->set_material_overrides(block);
  }
}

}  // namespace pb::slide

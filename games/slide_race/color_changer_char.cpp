/*
 * Tints a rider model once, when it is created, choosing by its tag which child is body, clothes
 * or hair. Each renderer gets its own copy of its material before it is painted, so the colours
 * stay with this one model.
 */
#include "games/slide_race/color_changer_char.h"

#include "engine/core/random.h"
#include "engine/gfx/renderers.h"

namespace pb::slide {

// The upper bound is excluded: four colours give range(0, 3), so index 0, 1 or 2.
int ColorChangerChar::draw_index(std::size_t size) { return Random::range(0, static_cast<int>(size) - 1); }

namespace {
MeshRenderer* own_renderer(Object& model, std::size_t child) {
  if (model.child_count() <= child) return nullptr;
  auto* r = model.child(child)->get_component<MeshRenderer>();
  if (r != nullptr && r->material()) r->set_material(r->material()->clone("slide/rider"));
  return r;
}

// The empty check comes before the lookup, as an index drawn for an empty list points at nothing.
void paint(MeshRenderer* r, const std::vector<Color>& list, int index) {
  if (r != nullptr && r->material() && !list.empty()) r->material()->set_color(list[static_cast<std::size_t>(index)]);
}
}  // namespace

void ColorChangerChar::on_create() {
  Object& model = object();
  if (model.has_tag("Man")) {
    MeshRenderer* body = own_renderer(model, 1);
    MeshRenderer* clothes = own_renderer(model, 2);
    MeshRenderer* hair = own_renderer(model, 3);
    paint(body, BodyColor, draw_index(BodyColor.size()));
    paint(clothes, ClothesColor, draw_index(ClothesColor.size()));
    paint(hair, HairColor, draw_index(HairColor.size()));
  } else if (model.has_tag("Women")) {
    MeshRenderer* clothes = own_renderer(model, 1);
    MeshRenderer* hair = own_renderer(model, 2);
    MeshRenderer* body = own_renderer(model, 3);
    MeshRenderer* more_clothes = own_renderer(model, 4);
    // One draw serves both clothing parts, so they match.
    const int c = draw_index(ClothesColor.size());
    paint(clothes, ClothesColor, c);
    paint(hair, HairColor, draw_index(HairColor.size()));
    paint(body, BodyColor, draw_index(BodyColor.size()));
    paint(more_clothes, ClothesColor, c);
  }
}

}  // namespace pb::slide

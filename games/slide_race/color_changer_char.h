// ColorChangerChar: random hair, clothes and skin colours for a rider model at its creation.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/color.h"

namespace pb::slide {

// On a rider model tagged "Man" or "Women"; its children 1 to 4 carry the renderers it colours.
class ColorChangerChar : public Behaviour {
 public:
  std::vector<Color> HairColor;
  std::vector<Color> ClothesColor;
  std::vector<Color> BodyColor;

  void on_create() override;

  // The index a list of `size` colours gives: never its last entry; 0 for lists of one or two.
  [[nodiscard]] static int draw_index(std::size_t size);
};

}  // namespace pb::slide

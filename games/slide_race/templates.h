// The slide race's object templates: the woman and man rider models.
#pragma once

#include <vector>

#include "engine/core/color.h"
#include "engine/core/registry.h"

namespace pb::slide {

inline constexpr const char* kWomenTemplate = "slide/Women";
inline constexpr const char* kManTemplate = "slide/Man";

// The colour lists the rider models draw from (the last entry of each is never drawn).
struct RiderColours {
  std::vector<Color> hair;
  std::vector<Color> clothes;
  std::vector<Color> body;
};
[[nodiscard]] const RiderColours& rider_colours();

void register_templates(Registry& registry);

}  // namespace pb::slide

// The one seedable random generator every game draws from.
#pragma once

#include <cstdint>

#include "engine/core/math.h"

namespace pb {

class Random {
 public:
  static void seed(std::uint64_t seed);

  // An integer in [min, max): the upper end is never drawn; an empty range (min == max) gives min.
  // With min > max the draw lies in (max, min], still excluding the end named second.
  [[nodiscard]] static int range(int min, int max);

  // A float in [min, max], both ends included.
  [[nodiscard]] static float range(float min, float max);

  // A float in [0, 1], both ends included.
  [[nodiscard]] static float value();

  [[nodiscard]] static vec3 inside_unit_sphere();
  [[nodiscard]] static vec2 inside_unit_circle();
};

}  // namespace pb

// Random draws on one Mersenne Twister, so a seed reproduces a whole session.
#include "engine/core/random.h"

#include <random>

namespace pb {
namespace {

std::mt19937_64& generator() {
  static std::mt19937_64 g{0x5eed5eedULL};
  return g;
}

// Uniform in [0, 1] with both ends reachable.
double unit_closed() {
  auto& g = generator();
  return static_cast<double>(g() - std::mt19937_64::min()) /
         static_cast<double>(std::mt19937_64::max() - std::mt19937_64::min());
}

}  // namespace

void Random::seed(std::uint64_t seed) { generator().seed(seed); }

int Random::range(int min, int max) {
  if (min == max) return min;
  if (min < max) {
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(generator());
  }
  std::uniform_int_distribution<int> d(max + 1, min);
  return d(generator());
}

float Random::range(float min, float max) {
  const double t = unit_closed();
  const float v = static_cast<float>(min + (static_cast<double>(max) - min) * t);
  // Rounding to float must not step past either end.
  const float lo = min < max ? min : max;
  const float hi = min < max ? max : min;
  return v < lo ? lo : (v > hi ? hi : v);
}

float Random::value() { return static_cast<float>(unit_closed()); }

vec3 Random::inside_unit_sphere() {
  for (;;) {
    const vec3 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

vec2 Random::inside_unit_circle() {
  for (;;) {
    const vec2 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

}  // namespace pb

// The built-in easing curves, their names, and keyframed custom curves.
#include "engine/motion/ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/log.h"

namespace pb {

namespace {

// Evaluates easing curves of two kinds: built-in ones, chosen by an Ease value and computed by
// formula in ease_share, and EaseCurve, which interpolates between keys. One table serves the name
// lookups in both directions. The EaseCurve constructor filters and sorts its keys once, and
// operator() depends on that order for its binary search.
constexpr float kBack = 1.70158f;

struct NamedEase {
  std::string_view name;
  Ease ease;
};

constexpr NamedEase kNames[] = {
    {"Linear", Ease::Linear},         {"QuadIn", Ease::QuadIn},   {"QuadOut", Ease::QuadOut},
    {"QuadInOut", Ease::QuadInOut},   {"CubicIn", Ease::CubicIn}, {"CubicOut", Ease::CubicOut},
    {"CubicInOut", Ease::CubicInOut}, {"BackIn", Ease::BackIn},   {"BackOut", Ease::BackOut},
    {"CircIn", Ease::CircIn},         {"CircOut", Ease::CircOut}, {"SineInOut", Ease::SineInOut},
    {"Spring", Ease::Spring},         {"Custom", Ease::Custom},
};

}  // namespace

// Expects t already within 0..1, as ease_share passes it: above 1, u is negative and the
// fractional power gives NaN. At t = 1, u is 0, which removes the sine term and the extra factor
// and leaves 1.
float spring_share(float t) {
  const float u = 1.0f - t;
  return (std::sin(t * std::numbers::pi_v<float> * (0.2f + 2.5f * t * t * t)) * std::pow(u, 2.2f) + t) *
         (1.0f + 1.2f * u);
}

float ease_share(Ease ease, float t) {
  // NaN fails both comparisons and falls to 0, the neutral start.
  t = t >= 1.0f ? 1.0f : (t > 0.0f ? t : 0.0f);
  const float u = 1.0f - t;
  switch (ease) {
    case Ease::Linear:
    case Ease::Custom:
      return t;
    case Ease::QuadIn:
      return t * t;
    case Ease::QuadOut:
      return 1.0f - u * u;
    case Ease::QuadInOut:
      // Two mirrored halves that meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
      return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * u * u;
    case Ease::CubicIn:
      return t * t * t;
    case Ease::CubicOut:
      return 1.0f - u * u * u;
    case Ease::CubicInOut:
      return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * u * u * u;
    case Ease::BackIn:
      // Negative until t is about 0.63, with its lowest point near -0.1.
      return (kBack + 1.0f) * t * t * t - kBack * t * t;
    case Ease::BackOut:
      // BackIn mirrored, 1 - BackIn(1 - t), so it overshoots 1 by the same amount before settling.
      return 1.0f - ((kBack + 1.0f) * u * u * u - kBack * u * u);
    case Ease::CircIn:
      return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::CircOut:
      return std::sqrt(1.0f - u * u);
    case Ease::SineInOut:
      return 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * t);
    case Ease::Spring:
      return spring_share(t);
  }
  return t;
}

Ease ease_from_name(std::string_view name) {
  for (const auto& n : kNames) {
    if (n.name == name) return n.ease;
  }
  Log::error(
      "Unknown ease \"{}\": use one of Linear, QuadIn, QuadOut, QuadInOut, CubicOut, BackIn, CircIn, "
      "Spring, ...; the tween runs linearly.",
      name);
  return Ease::Linear;
}

std::string_view ease_name(Ease ease) {
  for (const auto& n : kNames) {
    if (n.ease == ease) return n.name;
  }
  return "Linear";
}

EaseCurve::EaseCurve(std::vector<Key> keys) : keys_(std::move(keys)) {
  // Must come before the sort: a NaN time has no consistent order, which both the sort and the
  // later search need.
  std::erase_if(keys_, [](const Key& k) { return !std::isfinite(k.time) || !std::isfinite(k.value); });
  // Stable, so keys sharing a time keep their given order and form a step: between outer keys,
  // (0.5, 0.2) then (0.5, 0.8) climbs to 0.2 and reads 0.8 from 0.5 on.
  std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

EaseCurve EaseCurve::sampled(const std::function<float(float)>& fn, int samples) {
  if (!fn) {
    Log::error("EaseCurve::sampled was given no function; the curve is linear.");
    return {};
  }
  if (samples < 2) {
    Log::error("EaseCurve::sampled needs at least 2 samples, got {}; using 2.", samples);
    samples = 2;
  }
  std::vector<Key> keys;
  keys.reserve(static_cast<std::size_t>(samples));
  for (int i = 0; i < samples; ++i) {
    // Dividing by samples - 1 puts the last key exactly at 1.
    const float t = static_cast<float>(i) / static_cast<float>(samples - 1);
    keys.push_back({t, fn(t)});
  }
  return EaseCurve(std::move(keys));
}

float EaseCurve::operator()(float t) const {
  if (keys_.empty()) return t;
  // Written as a negation so that NaN also ends here. Past this and the next check, t lies
  // strictly between the end keys, so the search result always has a key before it and is never
  // the end.
  if (!(t > keys_.front().time)) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  const auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float x, const Key& k) { return x < k.time; });
  const Key& b = *it;
  const Key& a = *(it - 1);
  const float span = b.time - a.time;
  if (span <= 0.0f) return b.value;
  return a.value + (b.value - a.value) * ((t - a.time) / span);
}

}  // namespace pb

// Easing curves: the share of the way a tween has covered at a fraction of its time.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace pb {

// Built-in curves. Every one maps 0 to 0 and 1 to 1; BackIn dips below 0 and Spring overshoots 1
// on the way, so values they drive leave the from..to range for a while.
enum class Ease : std::uint8_t {
  Linear,
  QuadIn,
  QuadOut,
  QuadInOut,
  CubicIn,
  CubicOut,
  CubicInOut,
  BackIn,
  BackOut,
  CircIn,
  CircOut,
  SineInOut,
  Spring,
  Custom,  // the tween carries its own curve (a callable or an EaseCurve)
};

// The share covered at fraction t; t is clamped to 0..1 first. Ease::Custom reads as linear here.
[[nodiscard]] float ease_share(Ease ease, float t);

// An overshooting settle curve: (sin(t·π·(0.2 + 2.5·t³))·(1 − t)^2.2 + t)·(1 + 1.2·(1 − t)).
// It rises past 1 (about 1.05 at t = 0.5) and settles at exactly 1.
[[nodiscard]] float spring_share(float t);

// The curve's name as content and game code write it ("Linear", "QuadOut", "InOutQuad" is not
// accepted); an unknown name logs an error and reads as Linear.
[[nodiscard]] Ease ease_from_name(std::string_view name);
[[nodiscard]] std::string_view ease_name(Ease ease);

// A custom curve given as keyframes (time in 0..1, share), joined by straight lines. Times need not
// be sorted; the ends hold their first and last values outside the keyed range. Sampling a callable
// into a curve fixes its cost per step regardless of what the callable does.
class EaseCurve {
 public:
  struct Key {
    float time;
    float value;
  };

  EaseCurve() = default;  // the identity, share = t
  explicit EaseCurve(std::vector<Key> keys);
  // `samples` evenly spaced keys of fn over 0..1 (at least 2).
  [[nodiscard]] static EaseCurve sampled(const std::function<float(float)>& fn, int samples = 64);

  [[nodiscard]] float operator()(float t) const;
  [[nodiscard]] const std::vector<Key>& keys() const { return keys_; }

 private:
  std::vector<Key> keys_;
};

}  // namespace pb

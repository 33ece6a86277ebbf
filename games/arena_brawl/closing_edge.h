// The closing edge: late in a match the arena crumbles from its rim inwards, so every match ends.
// Whoever stands outside the safe circle when the ground goes drops through and is out.
#pragma once

#include "engine/core/behaviour.h"

namespace pb::arena {

class ClosingEdge : public Behaviour {
 public:
  // Seconds into the match when the rim starts to go, and when nothing is left.
  static constexpr float kFrom = 80.0f;
  static constexpr float kUntil = 120.0f;
  // How far from the middle the floor reaches: set as the arena is built, kept per engine.
  static void set_reach(Engine& engine, float reach);
  [[nodiscard]] static float reach(Engine& engine);

  // The radius of ground still standing (huge before the crumbling begins).
  [[nodiscard]] static float safe_radius(Engine& engine);
  // Whether the ground under a standing character has crumbled.
  [[nodiscard]] static bool gone_under(Engine& engine, const Object& character);

  // The red ring that shows where the ground still holds.
  Ref<Object> ring;
  void on_frame() override;
};

}  // namespace pb::arena

// The game's templates: the wheels "round0" ... "round3", the ball and the splash "splash1".
#pragma once

#include <memory>
#include <span>

#include "engine/core/registry.h"
#include "engine/gfx/material.h"

namespace pb::wheel {

inline constexpr const char* kBallTemplate = "wheel/ball";
inline constexpr const char* kSplashTemplate = "splash1";

// Outer radius of a wheel, and how far its segments reach in from the rim.
inline constexpr float kWheelRadius = 7.5f;
inline constexpr float kSegmentInner = 5.0f;
inline constexpr float kBallRadius = 0.55f;

void register_templates(Registry& registry);

// The wheels as the round controller keeps them for reuse: templates 0, 1 and 2, then template 3
// with its three-quarter swing and with its whole-turn swing (the choice "round3" draws when built).
inline constexpr int kWheelKinds = 5;
[[nodiscard]] const Template& wheel_kind_template(int kind);
// The kind of a wheel of template n (0..3); template 3 draws its swing as "round3" does.
[[nodiscard]] int draw_wheel_kind(int template_number);

// The splash's material, shared by every splash; the round controller tints it.
[[nodiscard]] std::shared_ptr<Material> splash_material(Engine& engine);

// Segments of template n (0..3) that carry a gem; none of them is ever an obstacle.
[[nodiscard]] std::span<const int> gem_segments(int template_number);

}  // namespace pb::wheel

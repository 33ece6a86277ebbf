// The eleven characters: their avatar names, looks, and the animated model every character carries.
#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/gfx/figure.h"

namespace pb::arena {

inline constexpr int kCharacterCount = 11;

// In the order of "CurrentChar" 1 ... 11; there is no 007 or 008.
inline constexpr std::array<std::string_view, kCharacterCount> kAvatarNames{
    "Chr_v001Avatar", "Chr_v002Avatar", "Chr_v003Avatar", "Chr_v004Avatar", "Chr_v005Avatar", "Chr_v006Avatar",
    "Chr_v009Avatar", "Chr_v010Avatar", "Chr_v011Avatar", "Chr_v012Avatar", "Chr_v013Avatar"};

// 0 ... 10 for a known avatar name, -1 otherwise.
[[nodiscard]] int avatar_index(std::string_view avatar_name);

[[nodiscard]] const FigureStyle& character_style(int index);

// The "CurrentStat" graph: 1 idle, 2-4 the walking styles, 5 grab, 6 carry, 7 throw, 8 grabbed, 9 held.
[[nodiscard]] std::shared_ptr<const AnimatorGraph> brawl_graph();

// Builds character `index` (0 ... 10) under `model` with an Animator on `graph` that names the avatar.
Animator& build_character_model(Object& model, int index, std::shared_ptr<const AnimatorGraph> graph);

}  // namespace pb::arena

// Where the main light's shadow map looks: the part of the collect stage that fits it.
#pragma once

#include "engine/gfx/frame_scene.h"

namespace pb::gfx {

inline constexpr int kShadowMapSize = 512;

// Fits out.shadow to the view of `primary` (else the first view) up to the light's shadow
// distance and to where casters and receivers are; marks the receivers a caster lies over and
// lists the casters inside the box. Nothing is wanted without a shadow-casting light or a view.
void fit_shadow(FrameScene& out, const Camera* primary);

}  // namespace pb::gfx

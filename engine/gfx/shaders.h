// The renderer's GLSL ES 3.00 programs, as source text.
#pragma once

namespace pb::gfx::shaders {

// Meshes: hemisphere ambient, wrapped diffuse from the main light with its shadow map, a soft
// specular and a rim term per material, distance fog; colours in sRGB, lit in linear light.
// Both without their first line: the renderer puts "#version 300 es" and the variant's defines
// (LIT, SHADOW, FOG) in front.
extern const char* const kLitVertex;
extern const char* const kLitFragment;
// Coloured, textured quads (sprites, particles, blob shadows, the gradient background, the overlay).
extern const char* const kColorVertex;
extern const char* const kColorFragment;
// Depth only, for the shadow map.
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;

}  // namespace pb::gfx::shaders

// The renderer's shader sources. Colours arrive in sRGB (as games write them); lighting adds and
// multiplies in linear light and the result goes back to sRGB, so a light twice as strong looks
// twice as bright and shadow sides keep their hue.
#include "engine/gfx/shaders.h"

namespace pb::gfx::shaders {

// Lighting is worked out per vertex and only the shadow look-up, the texture and the colour per
// pixel: on a phone (and a software rasteriser) pixels cost far more than vertices, and the soft
// shapes of these games show no difference. Compiled once per combination of LIT, SHADOW and FOG
// the renderer needs: a software rasteriser runs both sides of a branch, and even a phone pays for
// what a uniform switches off.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform highp mat4 u_model;
uniform highp mat4 u_view_projection;
uniform mat3 u_normal;
uniform highp mat4 u_shadow_matrix;   // world to the shadow map's (u, v, depth), 0..1
uniform highp float u_shadow_offset;  // world units along the normal before the look-up (acne)
uniform vec3 u_light_dir;             // towards the light
uniform mediump vec3 u_sky;           // linear ambient from above (shared with the pixels)
uniform vec3 u_ground;                // linear ambient from below
uniform highp vec3 u_eye;
uniform vec3 u_surface;               // specular strength, shininess, rim strength
uniform highp vec2 u_fog;             // start, 1 / (end - start)
// Few values cross to the pixels: each one is interpolated for every pixel drawn.
out vec2 v_uv;
#ifdef LIT
out vec3 v_ambient;  // multiplies the surface colour
out vec4 v_light;    // diffuse, highlight, rim, fog
#else
out float v_fog;
#endif
#ifdef SHADOW
out highp vec3 v_shadow;
#endif
void main() {
  highp vec4 world = u_model * vec4(a_position, 1.0);
  vec3 n = normalize(u_normal * a_normal);
  v_uv = a_uv;
  highp vec3 to_eye = u_eye - world.xyz;
  float fog = 0.0;
#ifdef FOG
  fog = clamp((length(to_eye) - u_fog.x) * u_fog.y, 0.0, 1.0);
#endif
#ifdef LIT
  vec3 v = normalize(to_eye);
  float ndl = dot(n, u_light_dir);
  v_ambient = mix(u_ground, u_sky, n.y * 0.5 + 0.5);
  // Wrapped diffuse keeps the side away from the light readable on small phone screens.
  float diffuse = max(ndl * 0.8 + 0.2, 0.0);
  float nh = max(dot(n, normalize(u_light_dir + v)), 0.0);
  float shine = u_surface.x * pow(nh, u_surface.y) * step(0.0, ndl);
  float edge = 1.0 - max(dot(n, v), 0.0);
  v_light = vec4(diffuse, shine, 0.5 * u_surface.z * edge * edge * edge, fog);
#else
  v_fog = fog;
#endif
#ifdef SHADOW
  v_shadow = (u_shadow_matrix * vec4(world.xyz + n * u_shadow_offset, 1.0)).xyz;
#endif
  gl_Position = u_view_projection * world;
})";

const char* const kLitFragment = R"(
precision mediump float;
precision highp sampler2DShadow;
in vec2 v_uv;
#ifdef LIT
in vec3 v_ambient;
in vec4 v_light;
#else
in float v_fog;
#endif
#ifdef SHADOW
in highp vec3 v_shadow;
#endif
uniform vec4 u_color;
uniform sampler2D u_texture;
uniform vec3 u_light_color;  // linear
uniform vec3 u_sky;          // linear
uniform float u_shadow_strength;
uniform sampler2DShadow u_shadow_map;
uniform vec3 u_fog_color;  // linear
out vec4 o_color;

#ifdef SHADOW
// 1 in full light, 1 - strength in full shadow. One filtered look-up blends four comparisons, so
// the edge is soft over a texel of a map fitted to the view; more taps cost a software GL a
// quarter of the frame more each for little a phone screen shows.
float visibility() {
  highp vec3 s = v_shadow;
  if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
  float lit = texture(u_shadow_map, s);
  return 1.0 - u_shadow_strength * (1.0 - lit);
}
#else
float visibility() { return 1.0; }
#endif

void main() {
  vec4 base = u_color * texture(u_texture, v_uv);
  // Gamma 2 rather than the exact curve: a square and a square root cost far less than pow.
  vec3 colour = base.rgb * base.rgb;
#ifdef LIT
  float vis = visibility();
  colour = colour * (v_ambient + u_light_color * (v_light.x * vis)) + u_light_color * (v_light.y * vis) +
           (u_sky + u_light_color) * v_light.z;
  float fog = v_light.w;
#else
  float fog = v_fog;
#endif
#ifdef FOG
  colour = mix(colour, u_fog_color, fog);
#endif
  o_color = vec4(sqrt(clamp(colour, 0.0, 1.0)), base.a);
})";

const char* const kColorVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform highp mat4 u_mvp;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_mvp * vec4(a_position, 1.0);
})";

const char* const kColorFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() { o_color = v_color * texture(u_texture, v_uv); })";

const char* const kDepthVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
uniform highp mat4 u_mvp;
void main() { gl_Position = u_mvp * vec4(a_position, 1.0); })";

const char* const kDepthFragment = R"(#version 300 es
precision mediump float;
out vec4 o_color;
void main() { o_color = vec4(1.0); })";

}  // namespace pb::gfx::shaders

// Whether a collected frame needs drawing: its picture summarised, and how far it moved on screen
// since the last frame drawn, so a still screen draws nothing and slow ambience draws at half rate.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/gfx/frame_scene.h"

namespace pb::gfx {

struct FrameSample {
  std::uint64_t picture = 0;           // everything that decides the pixels: equal means the same picture
  std::uint64_t layout = 0;            // the same without where things are and their colours
  std::vector<vec2> points;            // screen pixels of the corners of every drawn mesh, quad and patch
  std::vector<std::uint32_t> colours;  // of every drawn mesh, quad and background
};

// Summarises `scene` as drawn into `target` into `out` (whose lists keep their room).
void sample_frame(const FrameScene& scene, std::uint32_t target, FrameSample& out);

// How `now` differs from `drawn`: not at all, or by moves of at most `pixels` and colour
// changes of at most `colour_steps` (of 255) with the same things drawn the same way; any other
// difference (a new caption, a particle born, another texture) is `restructured`.
struct FrameMotion {
  bool same = false;
  bool restructured = false;
  float pixels = 0.0f;
  float colour_steps = 0.0f;
};
[[nodiscard]] FrameMotion motion_between(const FrameSample& now, const FrameSample& drawn);

}  // namespace pb::gfx

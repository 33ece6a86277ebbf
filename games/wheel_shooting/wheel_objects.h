// What every behaviour of the game knows about a wheel object: 24 segments as children 0 to 23,
// the centre disc as child 24, the tag "circle", the name "Circle" + number; and the one way a
// renderer is tinted, through its own property block so painting one wheel never recolours another.
#pragma once

#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/object.h"
#include "engine/gfx/renderers.h"

namespace pb::wheel {

inline constexpr int kSegments = 24;
inline constexpr int kDiscChild = 24;
inline constexpr const char* kWheelTag = "circle";
inline constexpr const char* kPaintedTag = "red";

// The disc (child 24) holds its hub, then a groove per seam, then an obstacle mark per segment.
inline constexpr int kFirstMarkChild = 1 + kSegments;

// "Circle" + number.
[[nodiscard]] std::string wheel_name(int number);

// The live wheel of that number: tagged "circle", not being destroyed. nullptr when none.
[[nodiscard]] Object* find_wheel(const Engine& engine, int number);

// Segment i (0..23) of a wheel; nullptr when the wheel has no such child.
[[nodiscard]] Object* segment_of(Object& wheel, int index);

// The stripe on an obstacle painted `paint`: near black on a light colour, near white on a dark
// one, so it stands out by lightness alone.
[[nodiscard]] Color obstacle_mark_colour(const Color& paint);

// The obstacle mark of segment i of a wheel; nullptr when the wheel has none.
[[nodiscard]] Object* obstacle_mark(Object& wheel, int index);

// Enables the object's renderer and shows it in `colour` (its own property block).
void paint(Object& target, const Color& colour);

// Shows or hides the object's renderer without touching its colour.
void show_renderer(Object& target, bool on);

// Sets the colour of a renderer's own block, leaving it enabled or not as it was.
void tint(Object& target, const Color& colour);

// Gives a renderer's own block room for one colour and leaves it empty, so its first tint in play
// allocates nothing.
void make_room_for_tint(MeshRenderer& r);

// Back to how its template builds it, for a wheel taken again from its pool: every segment shown free
// (renderer off, untagged, its own name, its gem back, its size), the disc in its own colour.
void make_like_new(Object& wheel);

// Whether a collider of `struck` may judge a ball: it is one of children 0 to 23 of a wheel.
[[nodiscard]] bool is_segment(const Object& struck);

}  // namespace pb::wheel

// Wheel look-ups and tinting.
#include "games/wheel_shooting/wheel_objects.h"

#include "engine/core/engine.h"
#include "engine/gfx/renderers.h"
#include "engine/motion/tween.h"

namespace pb::wheel {

std::string wheel_name(int number) { return "Circle" + std::to_string(number); }

Object* find_wheel(const Engine& engine, int number) {
  // Walks the tagged wheels rather than a name look-up, so a wheel of the same name that is being
  // destroyed in this frame is never taken for the new one.
  thread_local std::vector<Object*> wheels;
  // Runs on a thread's first call only; later calls reuse the buffer.
  if (wheels.capacity() == 0) wheels.reserve(16);
  engine.find_all_with_tag(kWheelTag, wheels);
  const std::string name = wheel_name(number);
  for (Object* w : wheels) {
    if (!w->destroy_pending() && w->name() == name) return w;
  }
  return nullptr;
}

// The limit is the child count, not kSegments, so the same call also fetches the disc at
// kDiscChild.
Object* segment_of(Object& wheel, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= wheel.child_count()) return nullptr;
  return wheel.child(static_cast<std::size_t>(index));
}

Color obstacle_mark_colour(const Color& paint) {
  const auto lightness = [](const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; };
  constexpr Color kDark = Color::rgba8(24, 26, 40);
  // The two lightnesses are about 0.10 and 0.97, so the switch falls near 0.54: pure green (0.72)
  // gets the dark stripe, pure red (0.21) the light one.
  constexpr Color kLight = Color::rgba8(246, 247, 252);
  // Whichever of the two is farther from the paint.
  return lightness(paint) > 0.5f * (lightness(kDark) + lightness(kLight)) ? kDark : kLight;
}

Object* obstacle_mark(Object& wheel, int index) {
  Object* disc = segment_of(wheel, kDiscChild);
  if (disc == nullptr || index < 0 || index >= kSegments) return nullptr;
  // Segment 3's mark is child 25 + 3 = 28 of the disc. The check below covers a disc built without
  // marks.
  const std::size_t child = static_cast<std::size_t>(kFirstMarkChild) + static_cast<std::size_t>(index);
  return child < disc->child_count() ? disc->child(child) : nullptr;
}

void tint(Object& target, const Color& colour) {
  MeshRenderer* r = target.get_component<MeshRenderer>();
  if (r == nullptr) return;
  thread_local MaterialOverrides block;
  // Reads the block before writing it back, so overrides other than "_Color" survive the tint.
  r->get_material_overrides(block);
  block.set_color("_Color", colour);
  r->set_material_overrides(block);
}

void show_renderer(Object& target, bool on) {
  if (MeshRenderer* r = target.get_component<MeshRenderer>()) r->set_enabled(on);
}

void make_room_for_tint(MeshRenderer& r) {
  thread_local MaterialOverrides block;
  block.set_color("_Color", Color::white());
  r.set_material_overrides(block);
  r.clear_material_overrides();
}

void paint(Object& target, const Color& colour) {
  show_renderer(target, true);
  tint(target, colour);
}

// Resets the segments, gems, marks and disc colour only; the wheel's own name, angles and turning
// behaviour stay as they are.
void make_like_new(Object& wheel) {
  for (int i = 0; i < kSegments; ++i) {
    Object* s = segment_of(wheel, i);
    if (s == nullptr) continue;
    // Must come before the resets, or a tween still running could change the segment again
    // afterwards.
    tweens(*wheel.engine()).kill_tweens_of(*s);
    s->set_active(true);
    s->set_local_scale(vec3(1.0f));
    s->set_tag("Untagged");
    s->set_name("Segment" + std::to_string(i));
    show_renderer(*s, false);
    // With the override gone the segment falls back to the white material shared by all wheels.
    if (MeshRenderer* r = s->get_component<MeshRenderer>()) r->clear_material_overrides();
    // A segment's only child from the template is its gem, so plain segments skip this.
    if (s->child_count() > 0) s->child(0)->set_active(true);
    if (Object* mark = obstacle_mark(wheel, i)) mark->set_active(false);
  }
  if (Object* disc = segment_of(wheel, kDiscChild)) {
    if (MeshRenderer* r = disc->get_component<MeshRenderer>()) r->clear_material_overrides();
  }
}

// The disc fails as child 24, and an object without a parent fails before its index is read.
bool is_segment(const Object& struck) {
  const Object* wheel = struck.parent();
  return wheel != nullptr && wheel->has_tag(kWheelTag) &&
         struck.index_in_parent() < static_cast<std::size_t>(kSegments);
}

}  // namespace pb::wheel

// TrackSceneObject.
#include "games/arena_brawl/track_scene_object.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "engine/core/engine.h"
#include "engine/gfx/font.h"
#include "engine/ui/ui_rect.h"
#include "games/arena_brawl/fit_text.h"
#include "games/arena_brawl/get_this_name.h"
#include "games/arena_brawl/screens/look.h"

namespace pb::arena {

namespace {

// The floating names already placed this frame, in the order their labels ran.
struct PlacedNames {
  // Names past this many in a frame are still lifted clear of the recorded ones, but are not
  // recorded themselves.
  static constexpr std::size_t kMost = 32;
  std::uint64_t frame = 0;
  std::array<Rect, kMost> rects{};
  std::size_t count = 0;
};

// Boxes that only share an edge do not meet, so a label may rest directly on another.
bool rects_meet(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

// `at` is the label's centre, while a Rect starts at its lower corner. A label 40 high centred at
// y 100 spans 80 to 120; over a box spanning 90 to 130 it needs 130 - 80 = 50.
float clearing_lift(std::span<const Rect> placed, vec2 at, vec2 size) {
  const auto clear_at = [&](float lift) {
    const Rect own{at.x - size.x * 0.5f, at.y + lift - size.y * 0.5f, size.x, size.y};
    return std::none_of(placed.begin(), placed.end(), [&](const Rect& r) { return rects_meet(own, r); });
  };
  if (clear_at(0.0f)) return 0.0f;
  // Else the least lift that sets it just over one of the others and meets none: over the highest
  // always does.
  float best = std::numeric_limits<float>::max();
  for (const Rect& r : placed) {
    const float lift = r.y + r.h - (at.y - size.y * 0.5f);
    if (lift > 0.0f && lift < best && clear_at(lift)) best = lift;
  }
  return best;
}

void TrackSceneObject::on_create() {
  if (object().name() == "OurPlayerName") start_routine(getnamesupport());
  const Object* tracked = TrackObject.get();
  // A target under the object tagged "Player" is skipped, so the player's holder never gets its
  // name from Da here.
  if (tracked && !(tracked->parent() && tracked->parent()->has_tag("Player"))) start_routine(Da());
}

// Waits half a real second, then follows the last handler found; with none, TrackObject stays as
// it was.
Routine TrackSceneObject::getnamesupport() {
  co_await real_seconds(0.5f);
  const auto handlers = engine().find_all_with_tag("OurPlayerNameHandler");
  if (!handlers.empty()) TrackObject = handlers.back();
}

Routine TrackSceneObject::Da() {
  co_await real_seconds(1.0f);
  const Text* label = object().get_component<Text>();
  // Looked up after the wait, since the target may have gone in the meantime.
  Object* tracked = TrackObject.get();
  if (!label || !tracked) co_return;
  if (auto* holder = tracked->get_component<GetThisName>()) holder->ThisName = label->text();
}

void TrackSceneObject::on_late_frame() {
  Object* tracked = TrackObject.get();
  if (!tracked) return;
  if (!camera_) {
    camera_ = Camera::primary(engine());
  }
  UiRect* rect = object().get_component<UiRect>();
  if (Camera* cam = camera_.get(); cam && rect) {
    const vec3 s = cam->world_to_screen(tracked->position());
    const Canvas* canvas = rect->canvas();
    const float k = canvas ? canvas->scale_factor() : 1.0f;
    // Pixels from the bottom-left to canvas units; a point behind the camera is put far away.
    rect->anchored_position = s.z > 0.0f ? vec2(s.x, s.y) / k + vec2(Offset.x, Offset.y) : vec2(-10000.0f);
    if (keep_on_screen && canvas && s.z > 0.0f) {
      constexpr float kMargin = 16.0f;
      // The clamp works on the label's centre, so half its size is added to the margin: a 420 x 60
      // box keeps its centre at least 226 from the sides and 46 from top and bottom.
      const vec2 half = rect->size() * 0.5f + vec2(kMargin);
      const vec2 screen = canvas->size();
      // The inner max keeps the upper bound from falling below the lower one when the label is
      // larger than the screen.
      rect->anchored_position = glm::clamp(rect->anchored_position, half, glm::max(half, screen - half));
    }
    if (keep_apart && s.z > 0.0f) keep_clear_of_earlier(*rect);
  }
  // The label goes away with its character, once the holder's parent is inactive.
  if (tracked->parent() && !tracked->parent()->effective_active()) engine().destroy(object());
}

void TrackSceneObject::keep_clear_of_earlier(UiRect& rect) {
  const Text* label = object().get_component<Text>();
  const Resources& resources = engine().resources();
  const Font* font = label ? (label->bold ? Font::bold(resources) : Font::regular(resources)) : nullptr;
  // A label that shows nothing neither moves nor takes up room.
  if (!font || label->text().empty() || label->color.a <= 0.0f) return;
  PlacedNames& placed = engine().cache<PlacedNames>();
  // The first label to get here in a new frame empties the shared list.
  if (placed.frame != engine().time().frame_count()) {
    placed.frame = engine().time().frame_count();
    placed.count = 0;
  }
  // The words are measured, not the label's box, so names are lifted only when their text would
  // overlap.
  const vec2 size = font->measure(label->text(), static_cast<float>(label->font_size));
  const std::span<const Rect> earlier(placed.rects.data(), placed.count);
  rect.anchored_position.y += clearing_lift(earlier, rect.anchored_position, size);
  if (placed.count == PlacedNames::kMost) return;
  const vec2 at = rect.anchored_position;
  // Recorded after the lift, so later labels clear the place where this one ended up.
  placed.rects[placed.count++] = {at.x - size.x * 0.5f, at.y - size.y * 0.5f, size.x, size.y};
}

Object& make_name_label(Object& canvas, const std::string& name, const Ref<Object>& track) {
  Object& label = canvas.engine()->create_object(name, &canvas);
  // Anchored to the canvas's bottom-left corner with a centred pivot, which the position sums in
  // on_late_frame rely on.
  label.add_component<UiRect>().place({0.0f, 0.0f}, {0.0f, 0.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, kNameBox);
  Text& t = label.add_component<Text>();
  t.font_size = 40;
  t.bold = true;
  t.color = screens::kInk;
  label.add_component<FitText>();
  TrackSceneObject& follow = label.add_component<TrackSceneObject>();
  follow.TrackObject = track;
  follow.Offset = vec3(kNameOffset, 0.0f);
  follow.keep_apart = true;
  return label;
}

}  // namespace pb::arena

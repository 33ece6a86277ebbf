// SDL's mouse and finger events to touches.
#include "engine/host/pointer_feed.h"

#include <SDL.h>

#include <algorithm>

namespace pb::host {

namespace {
constexpr int kMouseTouch = 0;
}

bool PointerFeed::feed(const SDL_Event& e, Input& in, vec2 window_to_pixels, vec2 drawable) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      const vec2 at = vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)) * window_to_pixels;
      if (e.type == SDL_MOUSEBUTTONDOWN && !mouse_down_) {
        mouse_down_ = true;
        in.touch_down(kMouseTouch, at);
      } else if (e.type == SDL_MOUSEBUTTONUP && mouse_down_) {
        mouse_down_ = false;
        in.touch_up(kMouseTouch, at);
      }
      return true;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID && mouse_down_) {
        in.touch_move(kMouseTouch,
                      vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)) * window_to_pixels);
      }
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      return feed_finger(e, in, drawable);
    default:
      return false;
  }
}

bool PointerFeed::feed_finger(const SDL_Event& e, Input& in, vec2 drawable) {
  const SDL_TouchFingerEvent& f = e.tfinger;
  if (f.touchId == SDL_MOUSE_TOUCHID) return true;
  const vec2 at = vec2(f.x, f.y) * drawable;
  Finger* known = find(f.touchId, f.fingerId);
  if (e.type == SDL_FINGERDOWN) {
    // A second down for a finger already held is its move; more fingers than touches are not seen.
    if (known) {
      in.touch_move(known->id, at);
    } else if (finger_count_ < fingers_.size()) {
      const int id = free_id();
      fingers_[finger_count_++] = {f.touchId, f.fingerId, id};
      in.touch_down(id, at);
    }
    return true;
  }
  // The moves and lifts of a finger that went down unseen (before the window had it, or before the
  // app came back) are not a press.
  if (!known) return true;
  if (e.type == SDL_FINGERMOTION) {
    in.touch_move(known->id, at);
    return true;
  }
  in.touch_up(known->id, at);
  *known = fingers_[--finger_count_];
  return true;
}

PointerFeed::Finger* PointerFeed::find(std::int64_t device, std::int64_t finger) {
  Finger* end = fingers_.data() + finger_count_;
  Finger* it =
      std::find_if(fingers_.data(), end, [&](const Finger& f) { return f.device == device && f.finger == finger; });
  return it == end ? nullptr : it;
}

int PointerFeed::free_id() const {
  const Finger* end = fingers_.data() + finger_count_;
  int id = kMouseTouch + 1;
  while (std::any_of(fingers_.data(), end, [&](const Finger& f) { return f.id == id; })) ++id;
  return id;
}

void PointerFeed::forget() {
  mouse_down_ = false;
  finger_count_ = 0;
}

}  // namespace pb::host

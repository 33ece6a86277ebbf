// The mouse and the fingers, as SDL reports them, turned into the input module's touches.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/core/math.h"
#include "engine/input/input.h"

union SDL_Event;

namespace pb::host {

// The left mouse button is touch 0; each finger on a touch screen is a touch of its own (ids from 1,
// the smallest free one), so the first finger down is the primary press and a second finger is a
// second touch. SDL copies a finger into mouse events (and, if asked, the mouse into finger events);
// those copies are dropped, so one finger never counts twice.
class PointerFeed {
 public:
  // `window_to_pixels` turns the mouse's window units into drawable pixels; `drawable` is the size in
  // pixels that a finger's 0..1 position spans. False for an event that is not the mouse's or a finger's.
  bool feed(const SDL_Event& event, Input& input, vec2 window_to_pixels, vec2 drawable);
  // The input module cancelled every touch (the app went away): the mouse's and the fingers' later
  // moves and lifts belong to presses that are over, and are dropped.
  void forget();

 private:
  struct Finger {
    std::int64_t device = 0;
    std::int64_t finger = 0;
    int id = 0;
  };
  bool feed_finger(const SDL_Event& event, Input& input, vec2 drawable);
  Finger* find(std::int64_t device, std::int64_t finger);
  int free_id() const;

  bool mouse_down_ = false;
  std::array<Finger, Input::max_touches> fingers_{};
  std::size_t finger_count_ = 0;
};

}  // namespace pb::host

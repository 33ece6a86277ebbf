// SwipeDetector: reference point per touch, one report per threshold crossing.
#include "engine/input/swipe.h"

#include <cmath>

#include "engine/core/log.h"

namespace pb {

// Follows touches in a fixed set of slots and turns their movement into swipes. touch_began claims
// a slot, touch_moved and touch_ended store the newest position for check to compare with the
// slot's reference, and an end or a cancel frees the slot. Each swipe is both appended to
// reported_ and raised through swiped; the list grows until clear_reported is called.
std::string_view to_string(SwipeDirection direction) {
  switch (direction) {
    case SwipeDirection::Up:
      return "Up";
    case SwipeDirection::Down:
      return "Down";
    case SwipeDirection::Left:
      return "Left";
    case SwipeDirection::Right:
      return "Right";
  }
  return "Up";
}

SwipeDetector::SwipeDetector() { reported_.reserve(16); }

void SwipeDetector::set_settings(const Settings& settings) {
  if (!std::isfinite(settings.min_distance) || settings.min_distance < 0.0f) {
    Log::error("SwipeDetector: min_distance {} is not a distance in pixels; keeping {}.", settings.min_distance,
               settings_.min_distance);
    // A bad distance rejects only itself; the release flag is still taken over.
    settings_.report_only_on_release = settings.report_only_on_release;
    return;
  }
  settings_ = settings;
}

SwipeDetector::Track* SwipeDetector::find(int id) {
  for (Track& t : tracks_) {
    if (t.live && t.id == id) return &t;
  }
  return nullptr;
}

void SwipeDetector::touch_began(int id, vec2 position) {
  // A second begin for a live id restarts its slot, so one id never holds two.
  Track* track = find(id);
  if (track == nullptr) {
    for (Track& t : tracks_) {
      if (!t.live) {
        track = &t;
        break;
      }
    }
  }
  if (track == nullptr) {
    Log::error("SwipeDetector: more than {} touches at once; touch {} is ignored.", max_touches, id);
    return;
  }
  *track = Track{id, true, position, position};
}

void SwipeDetector::touch_moved(int id, vec2 position) {
  Track* track = find(id);
  if (track == nullptr) return;  // a touch the detector never saw begin (or one over capacity)
  track->current = position;
  if (!settings_.report_only_on_release) check(*track);
}

void SwipeDetector::touch_ended(int id, vec2 position) {
  Track* track = find(id);
  if (track == nullptr) return;
  track->current = position;
  check(*track);
  track->live = false;
}

void SwipeDetector::touch_canceled(int id) {
  if (Track* track = find(id)) track->live = false;
}

void SwipeDetector::check(Track& track) {
  const float dx = std::abs(track.current.x - track.reference.x);
  const float dy = std::abs(track.current.y - track.reference.y);
  // Each axis is tested alone: with a minimum of 20, a move of (15, 15) reports nothing although
  // it is about 21 pixels long.
  if (!(dx > settings_.min_distance || dy > settings_.min_distance)) return;
  SwipeDirection direction;
  if (dy > dx) {
    direction = track.current.y < track.reference.y ? SwipeDirection::Up : SwipeDirection::Down;
  } else {
    direction = track.current.x > track.reference.x ? SwipeDirection::Right : SwipeDirection::Left;
  }
  const Swipe swipe{direction, track.reference, track.current, track.id};
  // Moved before the event goes out, so a nested call cannot report the same stretch twice. With a
  // minimum of 20, a drag right through 25, 40 and 50 reports at 25 and at 50.
  track.reference = track.current;
  reported_.push_back(swipe);
  // A subscriber may feed this detector again (end the touch, begin another); `swipe` is a copy.
  swiped.raise(swipe);
}

}  // namespace pb

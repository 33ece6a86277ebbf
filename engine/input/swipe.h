// SwipeDetector: turns touch movement into up/down/left/right swipes, several per drag.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"

namespace pb {

enum class SwipeDirection { Up, Down, Left, Right };

// "Up", "Down", "Left", "Right": the names the games compare with.
[[nodiscard]] std::string_view to_string(SwipeDirection direction);

struct Swipe {
  SwipeDirection direction;
  vec2 start;  // the reference point the swipe was measured from
  vec2 end;    // the touch position that completed it
  int touch_id;
};

// Screen pixels, y down (as Input). Per touch it keeps a reference point, set where the touch begins.
// On each move (unless report_only_on_release) and when the touch ends, with dx and dy the absolute
// distances from the reference to the touch position: if either exceeds min_distance, one swipe is
// reported and the reference moves to that position, so one long drag can report several swipes.
// The swipe is vertical when dy > dx (up when the touch is higher on the screen), else horizontal;
// a 45-degree drag is horizontal. A cancelled touch is dropped without a report.
class SwipeDetector {
 public:
  static constexpr std::size_t max_touches = 10;

  struct Settings {
    float min_distance = 20.0f;
    bool report_only_on_release = false;
  };

  SwipeDetector();

  void set_settings(const Settings& settings);
  [[nodiscard]] const Settings& settings() const { return settings_; }

  void touch_began(int id, vec2 position);
  void touch_moved(int id, vec2 position);
  void touch_ended(int id, vec2 position);
  void touch_canceled(int id);

  // Raised at the moment a swipe is detected (inside Input::on_input when the Input feeds it).
  Event<const Swipe&> swiped;

  // Swipes reported since the last clear_reported(); the Input clears them at the start of each
  // frame, so a behaviour can poll them in on_frame.
  [[nodiscard]] std::span<const Swipe> reported() const { return reported_; }
  void clear_reported() { reported_.clear(); }

 private:
  struct Track {
    int id = 0;
    bool live = false;
    vec2 reference{0.0f};
    vec2 current{0.0f};
  };
  Track* find(int id);
  void check(Track& track);

  Settings settings_;
  std::array<Track, max_touches> tracks_{};
  std::vector<Swipe> reported_;
};

}  // namespace pb

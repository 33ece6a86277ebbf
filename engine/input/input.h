// Input: this frame's touches, primary press, keys and typed text, fed by the host between frames.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/input/swipe.h"

namespace pb {

// Coordinates: screen pixels, origin at the top-left corner, x to the right, y DOWN. The host tells
// the Input the screen size; positions are not clamped to it (a dragged mouse may leave the window).

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

[[nodiscard]] std::string_view to_string(TouchPhase phase);

struct Touch {
  int id = 0;
  vec2 position{0.0f};
  // Where the finger went down.
  vec2 start_position{0.0f};
  // Movement since the previous frame; in the frame a touch begins, since it went down.
  vec2 delta{0.0f};
  TouchPhase phase = TouchPhase::Began;
};

// The one "mouse button 0" the games read. A touch reports as it: the desktop host feeds the left
// mouse button as touch 0, so the mouse is a touch and never a second press.
struct PrimaryPress {
  bool held = false;      // down during this frame (false in the frame it is released)
  bool began = false;     // went down since the previous frame
  bool released = false;  // came up (or was cancelled) since the previous frame
  bool canceled = false;  // with released: the system took it away, so it asks for no action
  vec2 position{0.0f};    // of the press; kept after release
  int touch_id = -1;      // the touch that is the press; -1 before the first press
};

// The phone's back key is Escape; the desktop keyboard gives the rest.
enum class Key : std::uint8_t { Escape, Up, Down, Left, Right, A, Space, Return, Backspace };
inline constexpr std::size_t key_count = 9;

// "escape" (also "back"), "up", "down", "left", "right", "a", "space", "return" (also "enter"),
// "backspace"; case-insensitive. Nullopt for any other name.
[[nodiscard]] std::optional<Key> key_from_name(std::string_view name);
[[nodiscard]] std::string_view key_name(Key key);

// One touch transition applied this frame, in the order the host fed it; the UI routes pointer
// down/up/click from these.
struct TouchEvent {
  enum class Kind : std::uint8_t { Down, Move, Up, Cancel };
  Kind kind;
  int id;
  vec2 position;
};

class Input : public System {
 public:
  static constexpr std::size_t max_touches = 10;

  Input();

  // --- feed: hosts and tests call these between frames; the next on_input applies them.
  void set_screen_size(int width, int height);
  void touch_down(int id, vec2 position);
  void touch_move(int id, vec2 position);
  void touch_up(int id, vec2 position);
  // The system took the touch away (focus lost, a call came in): it ends without a gesture.
  void touch_cancel(int id);
  void key_down(Key key);
  void key_up(Key key);
  void text(std::string_view utf8);
  // Cancels every touch and releases every key; for focus loss.
  void release_all();

  // Step 1 of the frame. Each touch and key changes phase at most once per frame: a touch that went
  // down and up between two frames is Began in one frame and Ended in the next, so no tap is lost.
  // Events past such a second change wait, in order, for the next frame.
  void on_input() override;

  // --- this frame's state
  [[nodiscard]] vec2 screen_size() const { return screen_size_; }
  // Touches present this frame in the order they began, including those that Ended or were
  // Canceled this frame (they are gone the frame after).
  [[nodiscard]] std::span<const Touch> touches() const { return {touches_.data(), touch_count_}; }
  [[nodiscard]] std::size_t touch_count() const { return touch_count_; }
  // nullptr when no touch has that id this frame.
  [[nodiscard]] const Touch* touch(int id) const;
  [[nodiscard]] std::span<const TouchEvent> touch_events() const { return events_; }
  // No touch is down, none ended this frame, and nothing (touch, key or text) waits for the next
  // input step: the player is leaving the screen alone.
  [[nodiscard]] bool untouched() const { return touch_count_ == 0 && queue_.empty() && pending_text_.empty(); }

  // The primary press is the touch that began while no press was held; it stays the press until it
  // ends, whatever other fingers do meanwhile.
  [[nodiscard]] const PrimaryPress& press() const { return press_; }

  [[nodiscard]] bool key_held(Key key) const { return keys_[index(key)].held; }
  [[nodiscard]] bool key_pressed(Key key) const { return keys_[index(key)].pressed; }
  [[nodiscard]] bool key_released(Key key) const { return keys_[index(key)].released; }
  // By name (see key_from_name); an unknown name logs an error and reads as false.
  [[nodiscard]] bool key_held(std::string_view name) const;
  [[nodiscard]] bool key_pressed(std::string_view name) const;
  [[nodiscard]] bool key_released(std::string_view name) const;

  // UTF-8 text typed since the previous frame.
  [[nodiscard]] std::string_view typed_text() const { return frame_text_; }

  // Fed with every touch transition as it is applied, so its swipe event is raised at step 1.
  [[nodiscard]] SwipeDetector& swipes() { return swipes_; }
  [[nodiscard]] const SwipeDetector& swipes() const { return swipes_; }

 private:
  struct Pending {
    enum class Kind : std::uint8_t { Down, Move, Up, Cancel, KeyDown, KeyUp };
    Kind kind;
    int id;
    vec2 position;
    Key key;
  };
  struct KeyState {
    bool held = false;
    bool pressed = false;
    bool released = false;
  };
  static std::size_t index(Key key) { return static_cast<std::size_t>(key); }

  // False when the event must wait for the next frame.
  bool apply(const Pending& e);
  bool apply_touch(const Pending& e);
  bool apply_key(const Pending& e);
  Touch* find_touch(int id);
  void begin_frame();
  // Fingers the system took away: their own late move or up is expected and dropped quietly.
  void remember_canceled(int id);
  bool forget_canceled(int id);
  [[nodiscard]] bool was_canceled(int id) const;

  vec2 screen_size_{1080.0f, 1920.0f};
  std::vector<Pending> queue_;
  std::string pending_text_;
  std::string frame_text_;
  std::array<Touch, max_touches> touches_{};
  std::size_t touch_count_ = 0;
  // Touches whose phase changed this frame (began or ended), by slot.
  std::array<bool, max_touches> changed_{};
  std::array<int, max_touches> canceled_ids_{};
  std::size_t canceled_count_ = 0;
  std::vector<TouchEvent> events_;
  PrimaryPress press_;
  std::array<KeyState, key_count> keys_{};
  SwipeDetector swipes_;
};

// The engine's Input. Without one (a bare engine) it logs an error once and answers with a shared
// idle Input in which nothing is ever pressed.
[[nodiscard]] Input& input(Engine& engine);

}  // namespace pb

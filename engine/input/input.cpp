// Input: the feed queue, its latching into per-frame state at step 1, and key names.
#include "engine/input/input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/log.h"

namespace pb {

namespace {

// Hosts feed touches and keys at any moment; they wait in one queue until on_input applies them,
// once a frame, to the state that game code reads. An event that would hide an earlier change of
// the same touch or key is refused, and it and everything behind it wait for the next frame, so
// even a very quick tap shows both its beginning and its end. Text takes a separate path, through
// two swapped buffers. Cancelled touch ids are remembered so that the finger's late moves and up
// do not count as host errors.
bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The cast matters: tolower on a negative char is undefined, and bytes above 127 are negative
    // where char is signed.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

struct KeyNameEntry {
  std::string_view name;
  Key key;
};
// Several names may map to one key. Put an alias below the main name, since key_name returns the
// first match.
constexpr KeyNameEntry key_names[] = {
    {"escape", Key::Escape}, {"back", Key::Escape},         {"up", Key::Up},
    {"down", Key::Down},     {"left", Key::Left},           {"right", Key::Right},
    {"a", Key::A},           {"space", Key::Space},         {"return", Key::Return},
    {"enter", Key::Return},  {"backspace", Key::Backspace},
};

}  // namespace

std::string_view to_string(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began:
      return "Began";
    case TouchPhase::Moved:
      return "Moved";
    case TouchPhase::Stationary:
      return "Stationary";
    case TouchPhase::Ended:
      return "Ended";
    case TouchPhase::Canceled:
      return "Canceled";
  }
  // Reached only by a value outside the enumerators; the switch has no default.
  return "Began";
}

std::optional<Key> key_from_name(std::string_view name) {
  for (const auto& entry : key_names) {
    if (iequals(entry.name, name)) return entry.key;
  }
  return std::nullopt;
}

std::string_view key_name(Key key) {
  for (const auto& entry : key_names) {
    if (entry.key == key) return entry.name;  // the first name of each key is its own
  }
  return "escape";
}

Input::Input() {
  queue_.reserve(128);
  events_.reserve(64);
  pending_text_.reserve(256);
  frame_text_.reserve(256);
}

// ------------------------------------------------------------------ feed

void Input::set_screen_size(int width, int height) {
  if (width <= 0 || height <= 0) {
    Log::error("Input: screen size {}x{} is not a size; keeping {}x{}.", width, height,
               static_cast<int>(screen_size_.x), static_cast<int>(screen_size_.y));
    return;
  }
  screen_size_ = vec2(static_cast<float>(width), static_cast<float>(height));
}

void Input::touch_down(int id, vec2 position) {
  if (!finite(position)) {
    Log::error("Input: touch {} went down at a position that is not a number; ignored.", id);
    return;
  }
  queue_.push_back({Pending::Kind::Down, id, position, Key::Escape});
}

void Input::touch_move(int id, vec2 position) {
  if (!finite(position)) {
    Log::error("Input: touch {} moved to a position that is not a number; ignored.", id);
    return;
  }
  queue_.push_back({Pending::Kind::Move, id, position, Key::Escape});
}

void Input::touch_up(int id, vec2 position) {
  if (!finite(position)) {
    Log::error("Input: touch {} came up at a position that is not a number; it ends where it last was.", id);
    // The up is still queued, since dropping it would leave the touch down. NaN marks the position
    // as unknown, and apply_touch then keeps the last one.
    queue_.push_back({Pending::Kind::Up, id, vec2(NAN), Key::Escape});
    return;
  }
  queue_.push_back({Pending::Kind::Up, id, position, Key::Escape});
}

void Input::touch_cancel(int id) { queue_.push_back({Pending::Kind::Cancel, id, vec2(NAN), Key::Escape}); }

void Input::key_down(Key key) {
  // apply_key uses the index on keys_ unchecked, so an out-of-range key has to be stopped here.
  if (index(key) >= key_count) {
    Log::error("Input: key code {} is not a key; ignored.", static_cast<int>(key));
    return;
  }
  queue_.push_back({Pending::Kind::KeyDown, 0, vec2(0.0f), key});
}

void Input::key_up(Key key) {
  if (index(key) >= key_count) {
    Log::error("Input: key code {} is not a key; ignored.", static_cast<int>(key));
    return;
  }
  queue_.push_back({Pending::Kind::KeyUp, 0, vec2(0.0f), key});
}

// Text does not go through the queue: all of it reaches the next frame, even when key events are
// held back.
void Input::text(std::string_view utf8) { pending_text_.append(utf8); }

// Plays the queue forward on a scratch copy of what is down, then queues a cancel or key up for
// whatever remains. Nothing changes until on_input runs. With touch 1 down and Up 1, Down 2
// queued, only touch 2 is cancelled.
void Input::release_all() {
  // Everything the state will hold once the queue is applied: touches down now plus those queued.
  std::array<int, max_touches * 2> ids{};
  std::size_t n = 0;
  auto note = [&](int id, bool down) {
    auto* end = ids.data() + n;
    auto* it = std::find(ids.data(), end, id);
    // An id already noted is not added twice, so each touch gets one cancel.
    if (down && it == end && n < ids.size()) ids[n++] = id;
    if (!down && it != end) {
      *it = ids[--n];
    }
  };
  for (std::size_t i = 0; i < touch_count_; ++i) {
    const Touch& t = touches_[i];
    // Touches that have ended stay in the array until the next begin_frame, but need no cancel.
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) note(t.id, true);
  }
  std::array<bool, key_count> held{};
  for (std::size_t k = 0; k < key_count; ++k) held[k] = keys_[k].held;
  for (const Pending& e : queue_) {
    switch (e.kind) {
      case Pending::Kind::Down:
        note(e.id, true);
        break;
      case Pending::Kind::Up:
      case Pending::Kind::Cancel:
        note(e.id, false);
        break;
      case Pending::Kind::KeyDown:
        held[index(e.key)] = true;
        break;
      case Pending::Kind::KeyUp:
        held[index(e.key)] = false;
        break;
      case Pending::Kind::Move:
        break;
    }
  }
  for (std::size_t i = 0; i < n; ++i) touch_cancel(ids[i]);
  for (std::size_t k = 0; k < key_count; ++k) {
    if (held[k]) key_up(static_cast<Key>(k));
  }
}

// Keeps the ids unique and ordered from oldest to newest, which is what lets a full list drop its
// first entry.
void Input::remember_canceled(int id) {
  if (was_canceled(id)) return;
  if (canceled_count_ == canceled_ids_.size()) {
    // Full: the oldest finger's late up, if it ever comes, is reported like any stray one.
    std::copy(canceled_ids_.begin() + 1, canceled_ids_.end(), canceled_ids_.begin());
    --canceled_count_;
  }
  canceled_ids_[canceled_count_++] = id;
}

bool Input::forget_canceled(int id) {
  auto* end = canceled_ids_.data() + canceled_count_;
  auto* it = std::find(canceled_ids_.data(), end, id);
  if (it == end) return false;
  // Closes the gap by shifting, not by swapping in the last id, to preserve the age order
  // remember_canceled relies on.
  std::copy(it + 1, end, it);
  --canceled_count_;
  return true;
}

bool Input::was_canceled(int id) const {
  const auto* end = canceled_ids_.data() + canceled_count_;
  return std::find(canceled_ids_.data(), end, id) != end;
}

// ------------------------------------------------------------------ latching

void Input::begin_frame() {
  // Touches that ended last frame leave; the rest are Stationary until an event says otherwise.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < touch_count_; ++i) {
    Touch t = touches_[i];
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
    t.phase = TouchPhase::Stationary;
    t.delta = vec2(0.0f);
    // Compacts in place, which is sound because kept never passes i. Slots shift only here, so a
    // slot index stays valid for the rest of the frame.
    touches_[kept++] = t;
  }
  touch_count_ = kept;
  // The flags belong to slots, not ids, so they are all cleared once the slots have moved.
  changed_.fill(false);
  events_.clear();
  press_.began = false;
  press_.released = false;
  press_.canceled = false;
  for (KeyState& k : keys_) {
    k.pressed = false;
    k.released = false;
  }
  swipes_.clear_reported();
  // What was typed since the last frame becomes readable for one frame; the old buffer is emptied
  // and reused for new text.
  frame_text_.swap(pending_text_);
  pending_text_.clear();
}

// Stops at the first refused event to keep the order across all touches and keys. For Down 1, Up
// 1, Down 2 in the queue, the first frame applies Down 1 only; the next applies Up 1 and Down 2.
void Input::on_input() {
  begin_frame();
  std::size_t applied = 0;
  while (applied < queue_.size() && apply(queue_[applied])) ++applied;
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(applied));
}

Touch* Input::find_touch(int id) {
  for (std::size_t i = 0; i < touch_count_; ++i) {
    if (touches_[i].id == id) return &touches_[i];
  }
  return nullptr;
}

const Touch* Input::touch(int id) const {
  for (std::size_t i = 0; i < touch_count_; ++i) {
    if (touches_[i].id == id) return &touches_[i];
  }
  return nullptr;
}

// True means the event is used up, even if it was ignored; false leaves it at the head of the
// queue for the next frame.
bool Input::apply(const Pending& e) {
  switch (e.kind) {
    case Pending::Kind::KeyDown:
    case Pending::Kind::KeyUp:
      return apply_key(e);
    default:
      return apply_touch(e);
  }
}

bool Input::apply_key(const Pending& e) {
  KeyState& k = keys_[index(e.key)];
  if (e.kind == Pending::Kind::KeyDown) {
    if (k.held) return true;  // auto-repeat, or a down the host sent twice
    // A key released this frame cannot go down again in it, or the release and the new press would
    // blur into one frame.
    if (k.released) return false;
    k.held = true;
    k.pressed = true;
  } else {
    if (!k.held) return true;  // released while the window did not see it go down
    // Likewise, a key pressed and released between two frames reads as pressed in one and released
    // in the next.
    if (k.pressed) return false;
    k.held = false;
    k.released = true;
  }
  return true;
}

bool Input::apply_touch(const Pending& e) {
  Touch* t = find_touch(e.id);
  const std::size_t slot = t ? static_cast<std::size_t>(t - touches_.data()) : 0;
  switch (e.kind) {
    case Pending::Kind::Down: {
      if (t != nullptr && changed_[slot]) return false;  // it ended this frame; begin again next frame
      // The id is in use again, so its coming up must count as a real end, not as the late up of a
      // cancelled touch.
      forget_canceled(e.id);
      if (t != nullptr) {
        Log::error("Input: touch {} went down while already down; taken as a move.", e.id);
        return apply_touch({Pending::Kind::Move, e.id, e.position, e.key});
      }
      if (touch_count_ == max_touches) {
        Log::error("Input: more than {} touches at once; touch {} is ignored.", max_touches, e.id);
        // Consumed, not retried: returning false would hold back every event behind it.
        return true;
      }
      const std::size_t s = touch_count_++;
      touches_[s] = Touch{e.id, e.position, e.position, vec2(0.0f), TouchPhase::Began};
      // Makes an Up or Cancel in the same frame wait, so Began is seen for a whole frame.
      changed_[s] = true;
      // The press follows one touch at a time. Further fingers do not take it over, and when its
      // touch ends, it waits for a new Down even if others are still down.
      if (!press_.held) {
        press_.held = true;
        press_.began = true;
        press_.touch_id = e.id;
        press_.position = e.position;
      }
      events_.push_back({TouchEvent::Kind::Down, e.id, e.position});
      swipes_.touch_began(e.id, e.position);
      return true;
    }
    case Pending::Kind::Move: {
      if (t == nullptr) {
        if (was_canceled(e.id)) return true;
        Log::error("Input: touch {} moved but is not down; the host must send touch_down first.", e.id);
        return true;
      }
      if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return false;
      if (e.position != t->position) {
        // Sums the frame's moves: x going from 10 to 14 to 11 leaves a delta of 1.
        t->delta += e.position - t->position;
        t->position = e.position;
        // A touch that began this frame stays Began although it moved, so readers do not miss its
        // start.
        if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
      }
      if (press_.held && press_.touch_id == e.id) press_.position = e.position;
      events_.push_back({TouchEvent::Kind::Move, e.id, e.position});
      swipes_.touch_moved(e.id, e.position);
      return true;
    }
    case Pending::Kind::Up:
    case Pending::Kind::Cancel: {
      const bool cancel = e.kind == Pending::Kind::Cancel;
      if (t == nullptr) {
        // The up following a cancel is absorbed quietly and clears the remembered id; only an up
        // with no such record is logged. A cancel for an unknown touch is ignored.
        if (!cancel && !forget_canceled(e.id)) Log::error("Input: touch {} came up but is not down; ignored.", e.id);
        return true;
      }
      if (changed_[slot]) return false;  // it began this frame; it ends next frame
      // Cancels and ups without a usable position carry NaN, so the touch ends where it last was.
      if (!cancel && finite(e.position) && e.position != t->position) {
        t->delta += e.position - t->position;
        t->position = e.position;
      }
      t->phase = cancel ? TouchPhase::Canceled : TouchPhase::Ended;
      changed_[slot] = true;
      if (press_.held && press_.touch_id == e.id) {
        press_.held = false;
        press_.released = true;
        press_.canceled = cancel;
        press_.position = t->position;
      }
      events_.push_back({cancel ? TouchEvent::Kind::Cancel : TouchEvent::Kind::Up, e.id, t->position});
      if (cancel) {
        remember_canceled(e.id);
        swipes_.touch_canceled(e.id);
      } else {
        swipes_.touch_ended(e.id, t->position);
      }
      return true;
    }
    default:
      return true;
  }
}

// ------------------------------------------------------------------ reads by name

namespace {
// Unknown names are logged and give nullopt, which the three reads below turn into false.
std::optional<Key> named_key(std::string_view name) {
  auto key = key_from_name(name);
  if (!key)
    Log::error(
        "Input: there is no key named \"{}\"; use escape, back, up, down, left, right, a, space, return or backspace.",
        name);
  return key;
}
}  // namespace

bool Input::key_held(std::string_view name) const {
  const auto key = named_key(name);
  return key && key_held(*key);
}
bool Input::key_pressed(std::string_view name) const {
  const auto key = named_key(name);
  return key && key_pressed(*key);
}
bool Input::key_released(std::string_view name) const {
  const auto key = named_key(name);
  return key && key_released(*key);
}

Input& input(Engine& engine) {
  if (Input* in = engine.system<Input>()) return *in;
  static bool reported = false;
  // Game code may call this every frame, so the error is logged just once per process.
  if (!reported) {
    reported = true;
    Log::error(
        "input(engine): the engine has no Input system; every press reads as up. Hosts add it in install_systems.");
  }
  // One idle instance is shared by every engine lacking the system, so callers always get a valid
  // reference.
  static Input idle;
  return idle;
}

}  // namespace pb

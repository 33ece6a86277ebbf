// The session recorder: each frame's applied input written as script commands.
#include "engine/host/recorder.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/host/input_script.h"

namespace pb::host {

namespace {

// Enough decimals that the replayed pixel lands within a thousandth of the recorded one.
std::string coordinate(float v) {
  std::string s = fmt::format("{:.3f}", v);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}
}  // namespace

Recorder::Recorder(Input& input) : input_(input) {
  out_ = "# recorded by playbox --record; replay with --headless --input (and the same --seed and --size)\n";
}

void Recorder::at_frame() {
  if (frame_ > last_frame_) {
    out_ += fmt::format("frames {}\n", frame_ - last_frame_);
    last_frame_ = frame_;
  }
}

void Recorder::point(std::string_view verb, vec2 p) {
  at_frame();
  const vec2 screen = input_.screen_size();
  const vec2 r = screen.x > 0.0f && screen.y > 0.0f ? p * kReferenceScreen / screen : p;
  out_ += fmt::format("{} {} {}\n", verb, coordinate(r.x), coordinate(r.y));
}

void Recorder::on_input() {
  ++frame_;
  for (const TouchEvent& e : input_.touch_events()) {
    if (e.id != 0) {
      if (!dropped_touches_) Log::warning("Recorder: only the first finger is recorded; touch {} is left out", e.id);
      dropped_touches_ = true;
      continue;
    }
    switch (e.kind) {
      case TouchEvent::Kind::Down:
        point("down", e.position);
        break;
      case TouchEvent::Kind::Move:
        point("move", e.position);
        break;
      case TouchEvent::Kind::Up:
        point("up", e.position);
        break;
      case TouchEvent::Kind::Cancel:
        break;
    }
  }
  for (std::size_t i = 0; i < key_count; ++i) {
    const Key k = static_cast<Key>(i);
    if (input_.key_pressed(k)) {
      at_frame();
      out_ += fmt::format("key down {}\n", key_name(k));
    }
    if (input_.key_released(k)) {
      at_frame();
      out_ += fmt::format("key up {}\n", key_name(k));
    }
  }
  const std::string_view typed = input_.typed_text();
  if (!typed.empty()) {
    // A script line holds no line break, and a one-line field ignores them.
    std::string clean;
    for (char c : typed) {
      if (c != '\n' && c != '\r') clean += c;
    }
    if (!clean.empty()) {
      at_frame();
      out_ += fmt::format("type {}\n", clean);
    }
  }
}

std::string Recorder::script(int total_frames) const {
  std::string s = out_;
  // A replay that lasts as long as its script ends once the frames after the last input are played.
  const int tail = total_frames - last_frame_;
  if (tail > 1) s += fmt::format("frames {}\n", tail);
  return s;
}

bool Recorder::write(const std::filesystem::path& file, int total_frames) const {
  if (!Resources::write_file(file, script(total_frames))) {
    Log::error("Recorder: could not write the recording to {}", file.string());
    return false;
  }
  return true;
}

}  // namespace pb::host

// Recording a session's input as an input script.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace pb::host {

// A system added after the input system: at step 1 of every frame it writes what the input module
// applied in that frame (touch 0's down, move and up, key presses and releases, typed text) as
// script commands, with `frames` for the time between. Reading what was applied rather than what
// was fed makes the recording host-independent (window, script or test) and exact: a replay feeds
// each frame's events before that frame, and they apply the same way again. Only touch 0 (the
// mouse, the first finger) is written, as the script language has one pointer; a cancelled touch is
// left out. Positions are converted from window pixels to the 1080x1920 reference space.
class Recorder : public System {
 public:
  explicit Recorder(Input& input);

  void on_input() override;
  // Frames whose input step has run since the recorder was added.
  [[nodiscard]] int frames_seen() const { return frame_ + 1; }

  // The script so far, closed with the frames needed to reach `total_frames` when replayed.
  [[nodiscard]] std::string script(int total_frames) const;
  // Writes script(total_frames); false (logged) when the file cannot be written.
  bool write(const std::filesystem::path& file, int total_frames) const;

 private:
  void at_frame();
  void point(std::string_view verb, vec2 screen_position);
  Input& input_;
  int frame_ = -1;
  int last_frame_ = 0;
  bool dropped_touches_ = false;
  std::string out_;
};

}  // namespace pb::host

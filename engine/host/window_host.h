// The windowed host: an SDL window with a GLES 3.0 context, real time, mouse as touch, keys.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/host/command_line.h"
#include "engine/host/frame_clock.h"
#include "engine/host/stats.h"

union SDL_Event;

namespace pb::host {

class WindowHost {
 public:
  // nullptr when there is no display or no GLES 3.0 context; `reason` says why.
  [[nodiscard]] static std::unique_ptr<WindowHost> open(const Options& options, std::string& reason);
  ~WindowHost();
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Runs frames until the window closes, the game quits, or `frame_limit` frames (-1: no limit);
  // takes the screenshot after frame `screenshot_at` (-1: none). Returns false if it failed.
  bool run(Engine& engine, int frame_limit, int screenshot_at, const std::string& screenshot_file, FrameStats& stats);

 private:
  WindowHost() = default;
  // One SDL event to the engine: touches, keys, text, focus and size.
  void feed_event(Engine& engine, const SDL_Event& event);
  void update_size(Engine& engine);

  void* window_ = nullptr;   // SDL_Window
  void* context_ = nullptr;  // SDL_GLContext
  int width_ = 540;
  int height_ = 960;
  bool mouse_down_ = false;
  bool closed_ = false;
  std::optional<FrameClock> clock_;
};

}  // namespace pb::host

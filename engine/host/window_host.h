// The windowed host: an SDL window with a GLES 3.0 context, real time, mouse and fingers as touches, keys.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/host/command_line.h"
#include "engine/host/frame_clock.h"
#include "engine/host/pointer_feed.h"
#include "engine/host/stats.h"

union SDL_Event;

namespace pb::host {

// What the system says about the app's place on screen, turned into the engine's pause: no frame
// and no sound while the app has lost focus, is hidden or is in the background, and on again where
// it was once all three are back. The store is committed whenever the app goes (a phone may end a
// background app without a word), and touches held then are cancelled: they end without a click.
class Lifecycle {
 public:
  enum class Change : std::uint8_t { FocusLost, FocusGained, Hidden, Shown, Background, Foreground };
  void apply(Engine& engine, Change change);
  [[nodiscard]] bool away() const { return unfocused_ || hidden_ || background_; }

 private:
  bool unfocused_ = false;
  bool hidden_ = false;
  bool background_ = false;
};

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
  void away(Engine& engine, Lifecycle::Change change);

  void* window_ = nullptr;   // SDL_Window
  void* context_ = nullptr;  // SDL_GLContext
  int width_ = 540;
  int height_ = 960;
  PointerFeed pointers_;
  bool closed_ = false;
  Lifecycle lifecycle_;
  std::optional<FrameClock> clock_;
};

}  // namespace pb::host

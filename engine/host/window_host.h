// The windowed host: an SDL window with a GLES 3.0 context, real time, mouse and fingers as touches, keys.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/host/command_line.h"
#include "engine/host/frame_clock.h"
#include "engine/host/frame_pacer.h"
#include "engine/host/pointer_feed.h"
#include "engine/host/stats.h"

union SDL_Event;

namespace pb {
class UiSystem;
namespace gfx {
class Renderer;
}
}  // namespace pb

namespace pb::host {

class Automation;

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

// How long a windowed run lasts and which of its frames is shot.
struct WindowedLimits {
  int frames = -1;         // frames to play; -1: no limit
  double seconds = 0.0;    // or seconds on the run's clock, however many frames the pace makes of them; 0: no limit
  int screenshot_at = -1;  // the screenshot is taken after this frame or the last, whichever comes first; -1: none
};

class WindowHost {
 public:
  // nullptr when there is no display or no GLES 3.0 context; `reason` says why.
  [[nodiscard]] static std::unique_ptr<WindowHost> open(const Options& options, std::string& reason);
  ~WindowHost();
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // A run in steps, so that the loop may be someone else's (a browser calls one step a frame and
  // must never be kept waiting): begin, then step until it gives false (the window closed, the
  // game quit, the limits were reached or the script is over), then end (false if anything
  // failed). `automation`, when given, is played before each frame; a run without limits ends
  // with its script.
  void begin(Engine& engine, const WindowedLimits& limits, std::string screenshot_file, FrameStats& stats,
             Automation* automation = nullptr);
  [[nodiscard]] bool step(Engine& engine);
  [[nodiscard]] bool end();

 private:
  WindowHost() = default;
  // One SDL event to the engine: touches, keys, text, focus and size.
  void feed_event(Engine& engine, const SDL_Event& event);
  void update_size(Engine& engine);
  void away(Engine& engine, Lifecycle::Change change);
  // Sleeps in the event wait until the frame's budget is spent; false where waiting is not
  // allowed and the budget is not spent yet (the frame is skipped, not drawn early).
  bool pace(Engine& engine);
  [[nodiscard]] double seconds_since(std::uint64_t counter) const;
  // The run is over once `ahead` more seconds have been played (0: as things stand).
  [[nodiscard]] bool limits_reached(Engine& engine, double ahead) const;
  void draw_frame(Engine& engine);

  void* window_ = nullptr;   // SDL_Window
  void* context_ = nullptr;  // SDL_GLContext
  int width_ = 540;
  int height_ = 960;
  PointerFeed pointers_;
  bool closed_ = false;
  Lifecycle lifecycle_;
  std::optional<FrameClock> clock_;
  FramePacer pacer_;

  // The run begun last.
  gfx::Renderer* renderer_ = nullptr;
  UiSystem* ui_ = nullptr;
  Automation* automation_ = nullptr;
  FrameStats* stats_ = nullptr;
  int frame_ = 0;  // frames drawn so far
  WindowedLimits limits_;
  bool shot_taken_ = false;
  std::string screenshot_file_;
  std::uint64_t last_ = 0;   // the performance counter at the last frame
  std::uint64_t begun_ = 0;  // and at the start of the run: the pacer's clock counts from it
  bool ok_ = true;
};

}  // namespace pb::host

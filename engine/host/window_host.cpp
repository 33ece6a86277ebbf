// The windowed host on SDL2: window, GLES 3.0 context, event translation and frame pacing.
#include "engine/host/window_host.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/gfx/renderer.h"
#include "engine/gfx/screen.h"
#include "engine/host/frame_clock.h"
#include "engine/host/frame_pacer.h"
#include "engine/host/input_script.h"
#include "engine/host/screenshot.h"
#include "engine/input/input.h"
#include "engine/ui/ui_system.h"

namespace pb::host {

namespace {
SDL_Window* as_window(void* w) { return static_cast<SDL_Window*>(w); }

bool key_of(SDL_Keycode code, Key& key) {
  switch (code) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      key = Key::Escape;
      return true;  // the phone's back key
    case SDLK_UP:
      key = Key::Up;
      return true;
    case SDLK_DOWN:
      key = Key::Down;
      return true;
    case SDLK_LEFT:
      key = Key::Left;
      return true;
    case SDLK_RIGHT:
      key = Key::Right;
      return true;
    case SDLK_a:
      key = Key::A;
      return true;
    case SDLK_SPACE:
      key = Key::Space;
      return true;
    case SDLK_RETURN:
      key = Key::Return;
      return true;
    case SDLK_BACKSPACE:
      key = Key::Backspace;
      return true;
    default:
      return false;
  }
}
}  // namespace

std::unique_ptr<WindowHost> WindowHost::open(const Options& options, std::string& reason) {
#ifndef __EMSCRIPTEN__  // a page always has its canvas
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  if ((!x || !*x) && (!wl || !*wl)) {
    reason = "no DISPLAY or WAYLAND_DISPLAY";
    return nullptr;
  }
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    reason = SDL_GetError();
    return nullptr;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // Smooth edges: 4x multisampling where the display offers it, else 2x, else none. A software
  // rasteriser (a machine without a GPU) works every sample out on the CPU and would fall well
  // below the frame rate, so there the window is made again without.
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool software = false;
  for (const int samples : {4, 2, 0}) {
    if (software && samples > 0) continue;
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    window = SDL_CreateWindow("playbox", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width, options.height,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) continue;
    context = SDL_GL_CreateContext(window);
    if (context && samples > 0) {
      const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
      software = name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe"));
    }
    if (context && !(software && samples > 0)) break;
    if (context) SDL_GL_DeleteContext(context);
    context = nullptr;
    SDL_DestroyWindow(window);
    window = nullptr;
  }
  if (!window) {
    reason = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  if (!context) {
    reason = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
#ifndef __EMSCRIPTEN__  // a page's frames come with the display's already
  SDL_GL_SetSwapInterval(1);
#endif
  SDL_StartTextInput();
  std::unique_ptr<WindowHost> host(new WindowHost());
  host->window_ = window;
  host->context_ = context;
  host->clock_.emplace(options);
  return host;
}

WindowHost::~WindowHost() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(as_window(window_));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowHost::update_size(Engine& engine) {
  // The drawable, not the window: on HiDPI screens it has more pixels than window units.
  SDL_GL_GetDrawableSize(as_window(window_), &width_, &height_);
  Screen::set_size(width_, height_);
  if (auto* r = engine.system<gfx::Renderer>()) r->set_target(0, width_, height_);
  if (auto* in = engine.system<Input>()) in->set_screen_size(width_, height_);
}

void Lifecycle::apply(Engine& engine, Change change) {
  const bool was_away = away();
  const bool had_focus = !unfocused_;
  switch (change) {
    case Change::FocusLost:
    case Change::FocusGained:
      unfocused_ = change == Change::FocusLost;
      break;
    case Change::Hidden:
    case Change::Shown:
      hidden_ = change == Change::Hidden;
      break;
    case Change::Background:
    case Change::Foreground:
      background_ = change == Change::Background;
      break;
  }
  if (had_focus == unfocused_) engine.set_focus(!unfocused_);
  if (was_away != away()) engine.set_paused(away());
  if (away()) {
    engine.prefs().commit();
    if (auto* in = engine.system<Input>()) in->release_all();
  }
}

void WindowHost::away(Engine& engine, Lifecycle::Change change) {
  // The mouse's and the fingers' presses went with the cancelled touches.
  pointers_.forget();
  lifecycle_.apply(engine, change);
}

void WindowHost::feed_event(Engine& engine, const SDL_Event& e) {
  Input* in = engine.system<Input>();
  // Mouse positions are in window units; fingers span the drawable's pixels.
  int ww = 1, wh = 1;
  SDL_GetWindowSize(as_window(window_), &ww, &wh);
  const float sx = static_cast<float>(width_) / static_cast<float>(std::max(ww, 1));
  const float sy = static_cast<float>(height_) / static_cast<float>(std::max(wh, 1));
  switch (e.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      Key key{};
      if (in && !e.key.repeat && key_of(e.key.keysym.sym, key)) {
        if (e.type == SDL_KEYDOWN)
          in->key_down(key);
        else
          in->key_up(key);
      }
      break;
    }
    case SDL_TEXTINPUT:
      if (in) in->text(e.text.text);
      break;
    // A phone's: the app goes behind another or comes back, or is about to be ended.
    case SDL_APP_WILLENTERBACKGROUND:
      away(engine, Lifecycle::Change::Background);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      lifecycle_.apply(engine, Lifecycle::Change::Foreground);
      break;
    case SDL_APP_TERMINATING:
      engine.prefs().commit();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          update_size(engine);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          if (auto* r = engine.system<gfx::Renderer>()) r->redraw();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          away(engine, Lifecycle::Change::FocusLost);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          lifecycle_.apply(engine, Lifecycle::Change::FocusGained);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          away(engine, Lifecycle::Change::Hidden);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          lifecycle_.apply(engine, Lifecycle::Change::Shown);
          break;
        default:
          break;
      }
      break;
    default:
      if (in) pointers_.feed(e, *in, {sx, sy}, {static_cast<float>(width_), static_cast<float>(height_)});
      break;
  }
}

void WindowHost::begin(Engine& engine, const WindowedLimits& limits, std::string screenshot_file, FrameStats& stats,
                       Automation* automation) {
  renderer_ = engine.system<gfx::Renderer>();
  if (renderer_ && !renderer_->attach_context()) renderer_ = nullptr;
  // A screen where nothing changed keeps showing its last picture instead of drawing it again.
  if (renderer_) renderer_->set_skip_unchanged(true);
  // Immediate-mode labels and buttons draw through ImGui once there is a context to draw into.
  ui_ = renderer_ ? engine.system<UiSystem>() : nullptr;
  if (ui_) ui_->enable_imgui_drawing();
  update_size(engine);
  automation_ = automation;
  stats_ = &stats;
  frame_ = 0;
  limits_ = limits;
  shot_taken_ = false;
  screenshot_file_ = std::move(screenshot_file);
  last_ = SDL_GetPerformanceCounter();
  begun_ = last_;
  pacer_ = FramePacer();
  ok_ = true;
}

double WindowHost::seconds_since(std::uint64_t counter) const {
  return static_cast<double>(SDL_GetPerformanceCounter() - counter) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

bool WindowHost::pace(Engine& engine) {
  // The pacer's budget is kept by sleeping in the event wait, so menus that ask for a low rate
  // leave the core idle; it is asked again after each event, so a touch cuts an ambient wait short.
  // --fps and --frame-jitter, when given, set the pace instead (a slow phone, played by hand).
  FrameClock& clock = *clock_;
  const double chosen = clock.chosen() ? clock.next_frame() : 0.0;
  const auto budget = [&] { return clock.chosen() ? chosen : pacer_.budget(engine, seconds_since(begun_)); };
  SDL_Event e;
#ifdef __EMSCRIPTEN__
  // The browser calls at its display's rate; a frame that would come more than half a display
  // frame early waits for a later call. Events are fed first, so input counts for the budget.
  while (SDL_PollEvent(&e)) feed_event(engine, e);
  return seconds_since(last_) + 0.5 / FramePacer::default_frame_rate >= budget();
#else
  for (;;) {
    const int wait_ms = static_cast<int>((budget() - seconds_since(last_)) * 1000.0);
    if (wait_ms <= 0) return true;
    if (SDL_WaitEventTimeout(&e, wait_ms)) feed_event(engine, e);
  }
#endif
}

bool WindowHost::limits_reached(Engine& engine, double ahead) const {
  if (limits_.frames >= 0) return frame_ >= limits_.frames;
  return limits_.seconds > 0.0 && engine.time().real_time_since_startup() + ahead >= limits_.seconds - 1e-9;
}

bool WindowHost::step(Engine& engine) {
  if (limits_reached(engine, 0.0) || closed_ || engine.quit_requested()) return false;
  if (!pace(engine)) return true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) feed_event(engine, e);
  if (engine.paused()) {
    // Away (no focus, hidden, in the background): nothing to show, so wait for something to happen.
#ifndef __EMSCRIPTEN__
    if (SDL_WaitEventTimeout(&e, 100)) feed_event(engine, e);
#endif
    last_ = SDL_GetPerformanceCounter();
    return true;
  }
  if (automation_) {
    if (!automation_->before_frame()) {
      ok_ = false;
      return false;
    }
    if (limits_.frames < 0 && limits_.seconds <= 0.0 && automation_->script_over()) return false;
  }
  pacer_.watch(engine, seconds_since(begun_));  // a scripted player's touches count as a player's
  draw_frame(engine);
  return true;
}

void WindowHost::draw_frame(Engine& engine) {
  ++frame_;
  const Uint64 now = SDL_GetPerformanceCounter();
  const float dt =
      static_cast<float>(static_cast<double>(now - last_) / static_cast<double>(SDL_GetPerformanceFrequency()));
  last_ = now;
  const bool shot = limits_.screenshot_at >= 0 && !shot_taken_ &&
                    (frame_ == limits_.screenshot_at || limits_reached(engine, static_cast<double>(dt)));
  shot_taken_ = shot_taken_ || shot;
  // Immediate-mode drawing is not part of the renderer's picture, so frames with any are drawn.
  if (renderer_ && (shot || (ui_ && !ui_->gui().items().empty()))) renderer_->redraw();
  stats_->begin_frame();
  engine.frame(dt);
  const bool drew = !renderer_ || renderer_->drew_last_frame();
  if (ui_ && drew) ui_->render_imgui();  // over the scene and the canvases
  stats_->end_frame();
  if (renderer_ && drew) stats_->count_draw_calls(renderer_->last_frame().draw_calls);
  if (shot) ok_ = save_screenshot(screenshot_file_, 0, width_, height_) && ok_;
  if (drew) SDL_GL_SwapWindow(as_window(window_));
}

bool WindowHost::end() {
  if (renderer_) renderer_->detach_context();
  renderer_ = nullptr;
  ui_ = nullptr;
  automation_ = nullptr;
  return ok_;
}

}  // namespace pb::host

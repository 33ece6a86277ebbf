// The windowed host's loop on a phone's terms, fed the system's own events: while the app is away it
// draws no frame, its store is already on disk, and it comes back where it was rather than a long
// frame later; a press held as it went ends without a click. Needs a display (ctest runs these on a
// virtual one: WindowedHost.LifecycleOnAVirtualDisplay); skipped where there is none.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/prefs.h"
#include "engine/host/window_host.h"
#include "engine/input/input.h"
#include "tests/support/test_world.h"

namespace pb {
namespace {

class FrameProbe : public Behaviour {
 public:
  int frames = 0;
  int clicks = 0;  // presses that ended asking for an action
  void on_frame() override {
    ++frames;
    const PrimaryPress& press = engine().system<Input>()->press();
    if (press.released && !press.canceled) ++clicks;
  }
};

void push(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void push_window(SDL_WindowEventID event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void push_mouse(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 100;
  e.button.y = 100;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

bool have_display() {
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wl && *wl);
}

struct WindowedWorld {
  test::TestWorld world{{.persistent_prefs = true}};
  std::unique_ptr<host::WindowHost> window;
  host::FrameStats stats{false};
  FrameProbe* probe = nullptr;

  // False (with the reason in `why`) when no window opens.
  bool open(std::string& why) {
    world->add_system<Input>();
    world.load("game", [](Engine&) {});
    probe = &world->create_object("Probe").add_component<FrameProbe>();
    host::Options options;
    options.width = 270;
    options.height = 480;
    window = host::WindowHost::open(options, why);
    if (!window) return false;
    window->begin(world.engine(), {}, "", stats);
    return true;
  }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) ASSERT_TRUE(window->step(world.engine()));
  }
  [[nodiscard]] int stored_coins() const { return PrefStore(world.engine().prefs().file()).get_int("coins", -1); }
};

TEST(WindowedLifecycle, AwayDrawsNothingHasTheStoreOnDiskAndComesBackWhereItWas) {
  struct Way {
    const char* name;
    SDL_WindowEventID window_away, window_back;  // SDL_WINDOWEVENT_NONE: an app event instead
    Uint32 app_away, app_back;
  };
  const Way ways[] = {
      {"to the background", SDL_WINDOWEVENT_NONE, SDL_WINDOWEVENT_NONE, SDL_APP_WILLENTERBACKGROUND,
       SDL_APP_DIDENTERFOREGROUND},
      {"focus lost", SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED, 0, 0},
      {"minimised", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, 0, 0},
  };
  if (!have_display()) GTEST_SKIP() << "no display";
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    WindowedWorld w;
    std::string why;
    ASSERT_TRUE(w.open(why)) << "the window did not open: " << why;
    w.step(3);
    ASSERT_EQ(w.probe->frames, 3);
    w.world->prefs().set_int("coins", 7);

    if (way.app_away != 0)
      push(way.app_away);
    else
      push_window(way.window_away);
    w.step();
    EXPECT_TRUE(w.world->paused());
    EXPECT_EQ(w.stored_coins(), 7) << "a phone may end an app that is away without a word";
    const double time_away = w.world->time().unscaled_time();
    SDL_Delay(700);
    w.step(3);
    EXPECT_EQ(w.probe->frames, 3) << "no frame while away";

    if (way.app_back != 0)
      push(way.app_back);
    else
      push_window(way.window_back);
    w.step();
    EXPECT_FALSE(w.world->paused());
    EXPECT_EQ(w.probe->frames, 4);
    // The 0.7 s away are not a frame's time: the game goes on from where it stopped.
    EXPECT_LT(w.world->time().unscaled_time() - time_away, 0.25);
    EXPECT_TRUE(w.window->end());
  }
}

TEST(WindowedLifecycle, APressHeldAsTheAppGoesAwayEndsWithoutAClick) {
  if (!have_display()) GTEST_SKIP() << "no display";
  WindowedWorld w;
  std::string why;
  ASSERT_TRUE(w.open(why)) << "the window did not open: " << why;
  push_mouse(SDL_MOUSEBUTTONDOWN);
  w.step(2);
  ASSERT_TRUE(w.world->system<Input>()->press().held);
  push_window(SDL_WINDOWEVENT_FOCUS_LOST);
  w.step();
  push_window(SDL_WINDOWEVENT_FOCUS_GAINED);
  // The button's own late "up", as it comes after the app is back.
  push_mouse(SDL_MOUSEBUTTONUP);
  w.step(2);
  EXPECT_EQ(w.probe->clicks, 0);
  EXPECT_FALSE(w.world->system<Input>()->press().held);

  // A whole click afterwards still counts.
  push_mouse(SDL_MOUSEBUTTONDOWN);
  w.step();
  push_mouse(SDL_MOUSEBUTTONUP);
  w.step(2);
  EXPECT_EQ(w.probe->clicks, 1);
  EXPECT_TRUE(w.window->end());
}

TEST(WindowedLifecycle, TheStoreIsCommittedWhenTheSystemEndsTheApp) {
  if (!have_display()) GTEST_SKIP() << "no display";
  WindowedWorld w;
  std::string why;
  ASSERT_TRUE(w.open(why)) << "the window did not open: " << why;
  w.step();
  push(SDL_APP_WILLENTERBACKGROUND);
  w.step();
  // Set in the background (no frame runs to commit it), then the system ends the app.
  w.world->prefs().set_int("coins", 9);
  push(SDL_APP_TERMINATING);
  w.step();
  EXPECT_EQ(w.stored_coins(), 9);
  EXPECT_TRUE(w.window->end());
}

}  // namespace
}  // namespace pb

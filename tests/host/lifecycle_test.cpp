// The app on a phone's terms: it stops (no frame, no sound) while it has no focus, is hidden or is in
// the background, comes back where it was, commits the store as it goes, and a press the system
// takes away then ends without a click.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio.h"
#include "engine/host/window_host.h"
#include "tests/ui/ui_fixture.h"

namespace pb {
namespace {

using Change = host::Lifecycle::Change;

class PauseProbe : public Behaviour {
 public:
  std::vector<bool> pauses;
  std::vector<bool> focus;
  void on_pause(bool paused) override { pauses.push_back(paused); }
  void on_focus(bool focused) override { focus.push_back(focused); }
};

struct LifecycleWorld : test::UiWorld {
  LifecycleWorld() {
    world.engine().add_system<AudioSystem>();
    world.load("game", [](Engine&) {});
    probe = &world.engine().create_object("Probe").add_component<PauseProbe>();
    world.step();
  }
  PauseProbe* probe = nullptr;
  host::Lifecycle lifecycle;
  void apply(Change c) { lifecycle.apply(world.engine(), c); }
};

TEST(Lifecycle, PausedWhileAnyOfFocusSightOrForegroundIsMissing) {
  struct Case {
    const char* name;
    std::vector<Change> changes;
    std::vector<bool> paused_after;  // the engine's pause after each change
  };
  const Case cases[] = {
      {"focus", {Change::FocusLost, Change::FocusGained}, {true, false}},
      {"minimised", {Change::Hidden, Change::Shown}, {true, false}},
      {"background", {Change::Background, Change::Foreground}, {true, false}},
      // The phone sends several for one trip away; the app comes back only when all are back.
      {"focus then hidden",
       {Change::FocusLost, Change::Hidden, Change::FocusGained, Change::Shown},
       {true, true, true, false}},
      {"background, focus back last",
       {Change::FocusLost, Change::Background, Change::Foreground, Change::FocusGained},
       {true, true, true, false}},
      {"told twice", {Change::Background, Change::Background, Change::Foreground}, {true, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LifecycleWorld w;
    for (std::size_t i = 0; i < c.changes.size(); ++i) {
      w.apply(c.changes[i]);
      EXPECT_EQ(w.world->paused(), c.paused_after[i]) << "after change " << i;
      EXPECT_EQ(w.world->system<AudioSystem>()->device_paused(), c.paused_after[i]) << "sound, after change " << i;
      EXPECT_EQ(w.lifecycle.away(), c.paused_after[i]);
    }
    // Told once each way, however many reasons overlapped.
    EXPECT_EQ(w.probe->pauses, (std::vector<bool>{true, false}));
  }
}

TEST(Lifecycle, FocusIsReportedOnlyWhenItChanges) {
  LifecycleWorld w;
  w.apply(Change::Hidden);
  w.apply(Change::FocusLost);
  w.apply(Change::FocusLost);
  w.apply(Change::Shown);
  w.apply(Change::FocusGained);
  EXPECT_EQ(w.probe->focus, (std::vector<bool>{false, true}));
}

TEST(Lifecycle, TheStoreIsCommittedOnTheWayToTheBackground) {
  // Already paused when it goes to the background: a phone may end it there without a word.
  test::TestWorld world({.persistent_prefs = true});
  host::Lifecycle lifecycle;
  lifecycle.apply(world.engine(), Change::FocusLost);
  world->prefs().set_int("coins", 42);
  lifecycle.apply(world.engine(), Change::Background);
  ASSERT_FALSE(world->prefs().file().empty());
  const PrefStore reader(world->prefs().file());
  EXPECT_EQ(reader.get_int("coins", -1), 42);
}

TEST(Lifecycle, APressTheSystemTakesAwayEndsWithoutAClick) {
  LifecycleWorld w;
  Object& canvas = w.canvas();
  Object& button = w.element(canvas, "Button", {540, 960}, {400, 200});
  button.add_component<Image>();
  auto& probe = button.add_component<test::PointerProbe>();
  w.world.step();
  w.input().touch_down(0, {540, 960});
  w.world.step();
  ASSERT_EQ(probe.count("down"), 1);
  w.apply(Change::FocusLost);
  w.apply(Change::FocusGained);
  w.world.step();
  // The system's own late "up" for the same finger, as a phone sends it after a cancel.
  w.input().touch_up(0, {540, 960});
  w.world.step(2);
  EXPECT_EQ(probe.count("click"), 0);
  const PrimaryPress& press = w.input().press();
  EXPECT_FALSE(press.held);

  // A real tap afterwards still clicks.
  w.tap({540, 960});
  EXPECT_EQ(probe.count("click"), 1);
}

TEST(Lifecycle, ACancelledPressIsMarkedSoGamesTakeNoAction) {
  test::UiWorld w;
  w.input().touch_down(3, {10, 10});
  w.world.step();
  w.input().touch_cancel(3);
  w.world.step();
  EXPECT_TRUE(w.input().press().released);
  EXPECT_TRUE(w.input().press().canceled);
  w.world.step();
  EXPECT_FALSE(w.input().press().canceled);
  w.input().touch_down(4, {10, 10});
  w.world.step();
  w.input().touch_up(4, {10, 10});
  w.world.step();
  EXPECT_TRUE(w.input().press().released);
  EXPECT_FALSE(w.input().press().canceled);
}

}  // namespace
}  // namespace pb

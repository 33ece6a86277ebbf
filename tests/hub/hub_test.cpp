// The hub: one scene and one event per button, analytics start-up, pause/resume and re-entry.
#include "hub/hub.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/host/host.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/ui/controls.h"
#include "engine/ui/ui_system.h"
#include "hub/main_menu_select_game.h"
#include "tests/support/test_world.h"

namespace pb::hub {
namespace {

// Records every call; initialisation completes at once unless told to hold the callback.
class RecordingAnalytics final : public AnalyticsService {
 public:
  bool initialised = false;
  // When false, initialise() stores its callback in `pending` and returns with `initialised` still
  // false, so the test decides when start-up finishes.
  bool completes = true;
  int initialise_calls = 0;
  int activations = 0;
  std::vector<std::string> events;
  std::function<void()> pending;

  bool is_initialised() const override { return initialised; }
  void initialise(std::function<void()> on_complete) override {
    ++initialise_calls;
    if (!completes) {
      pending = std::move(on_complete);
      return;
    }
    // The flag is set before the callback runs, so code called from the callback that asks
    // is_initialised() already gets true.
    initialised = true;
    on_complete();
  }
  void activate_app() override { ++activations; }
  // The name arrives as a view, so it is copied into an owned string that stays valid after the
  // caller's text is gone.
  void log_app_event(std::string_view name) override { events.emplace_back(name); }
};

class HubTest : public ::testing::Test {
 protected:
  // The analytics service has to be in place before a test enters the hub, because entering is
  // what calls initialise() or activate_app().
  void SetUp() override {
    Platform::set_analytics(analytics);
    host::install_systems(world.engine(), true);
    register_hub(world->registry());
    // The facade game's first scene, which the hub does not stand in for.
    world->registry().add_scene("Level 1", [](Engine& e) { e.create_object("Level 1 marker"); });
  }
  void TearDown() override { Platform::reset(); }

  // The step after the load lets the hub make its start-up calls, so the tests can check the
  // counters as soon as this returns. A failed ASSERT leaves this helper but not the test that
  // called it.
  void enter_hub() {
    ASSERT_TRUE(world->load_scene_now("MainGameMenu"));
    world.step();
  }
  // Gives the first button in the current scene bound to the operation, or null if there is none.
  // The tests look a button up again after each scene change instead of keeping the pointer.
  Button* button(std::string_view operation) {
    for (Button* b : world->find_all<Button>()) {
      if (b->operation() == operation) return b;
    }
    return nullptr;
  }

  std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
  test::TestWorld world;
};

TEST_F(HubTest, EachButtonLoadsItsSceneAndLogsItsEventOnce) {
  struct Case {
    const char* operation;
    const char* scene;
    const char* event;
  };
  // "Level 1" is the marker scene added in SetUp; the other four scenes come from register_hub().
  const Case cases[] = {{"ClickOnGame1", "Init", "Vorlix"},
                        {"ClickOnGame2", "Level 1", "Welkmoor"},
                        {"ClickOnGame3", "_game", "Zintaro"},
                        {"ClickOnGame4", "MainMenu", "Mukkado"},
                        {"ClickOnGame5", "RaveluneScene", "RaveluneIO"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    enter_hub();
    // Each pass comes back to the hub from the scene the previous pass opened, so events logged
    // earlier have to go before this click is checked.
    analytics->events.clear();
    int bound = 0;
    // button() stops at its first match and would hide a second button with the same operation, so
    // the matches are counted before it is used.
    for (Button* b : world->find_all<Button>()) bound += b->operation() == c.operation ? 1 : 0;
    ASSERT_EQ(bound, 1) << "exactly one hub button is bound to each operation";
    button(c.operation)->click();
    // The event goes out in the click itself; the scene changes at the end of the frame.
    EXPECT_EQ(analytics->events, std::vector<std::string>{c.event});
    EXPECT_EQ(world->active_scene_name(), "MainGameMenu");
    world.step();
    EXPECT_EQ(world->active_scene_name(), c.scene);
    // Still one event after the step: opening the scene must not log the click a second time.
    EXPECT_EQ(analytics->events.size(), 1u);
  }
}

TEST_F(HubTest, StartUpInitialisesOnceAndActivatesFromTheCallback) {
  analytics->completes = false;
  enter_hub();
  EXPECT_EQ(analytics->initialise_calls, 1);
  EXPECT_EQ(analytics->activations, 0) << "activation waits for the initialisation to complete";
  // The held path returns before setting the flag, so the test sets it by hand and then runs the
  // callback, in the order a completing initialise() uses.
  analytics->initialised = true;
  analytics->pending();
  EXPECT_EQ(analytics->activations, 1);
}

TEST_F(HubTest, PauseDoesNothingAndResumeActivatesOnce) {
  enter_hub();
  ASSERT_EQ(analytics->initialise_calls, 1);
  // This one activation comes from the callback of the hub's first entry; the resume below has to
  // raise it to 2 without another initialise().
  ASSERT_EQ(analytics->activations, 1);
  world->set_paused(true);
  world.step();
  EXPECT_EQ(analytics->activations, 1);
  EXPECT_EQ(analytics->initialise_calls, 1);
  world->set_paused(false);
  world.step();
  EXPECT_EQ(analytics->activations, 2);
  EXPECT_EQ(analytics->initialise_calls, 1);
}

// The entry's initialise() is left hanging, so is_initialised() is still false on resume and the
// hub calls initialise() again: 1 + 1 = 2. Neither callback has run, so there is no activation.
TEST_F(HubTest, ResumeWithAClientNotYetStartedInitialisesIt) {
  analytics->completes = false;
  enter_hub();
  world->set_paused(true);
  world->set_paused(false);
  EXPECT_EQ(analytics->initialise_calls, 2);
  EXPECT_EQ(analytics->activations, 0);
}

TEST_F(HubTest, SecondEntryAfterAGameOnlyActivates) {
  enter_hub();
  button("ClickOnGame3")->click();
  world.step();
  ASSERT_EQ(world->active_scene_name(), "_game");
  // The card's way back.
  Button* home = button("ClickBackToHomeButton");
  ASSERT_NE(home, nullptr);
  home->click();
  world.step();
  EXPECT_EQ(world->active_scene_name(), "MainGameMenu");
  EXPECT_EQ(analytics->initialise_calls, 1);
  // The first activation came through the initialise() callback; the second is made directly on
  // re-entry, because the service already reports itself initialised.
  EXPECT_EQ(analytics->activations, 2);
  EXPECT_EQ(analytics->events, (std::vector<std::string>{"Zintaro", "BackToHome"}));
}

TEST(HubRegistry, HubIsRegisteredFirstAndGamesReplaceTheirCards) {
  Registry registry;
  register_hub(registry);
  EXPECT_EQ(registry.scene_index("MainGameMenu"), 0);
  EXPECT_EQ(registry.scene_index("Level 1"), -1) << "the facade game registers its own first scene";
  // Adding a scene under a name already taken swaps its builder but keeps its index, so a game can
  // replace its card without shifting the other scenes.
  const int cards = registry.scene_index("Init");
  ASSERT_GT(cards, 0);
  bool game_built = false;
  registry.add_scene("Init", [&](Engine&) { game_built = true; });
  EXPECT_EQ(registry.scene_index("Init"), cards);
  // The builder needs an engine to run on. This world has its own registry, so the builder is
  // called straight from the one under test.
  test::TestWorld world;
  (*registry.scene_builder("Init"))(world.engine());
  EXPECT_TRUE(game_built);
}

// The back key through the real input and UI systems: a card goes home as its button does; at the
// hub it quits.
TEST_F(HubTest, BackKeyGoesHomeFromAGameAndQuitsAtTheHub) {
  enter_hub();
  button("ClickOnGame3")->click();
  world.step();
  ASSERT_EQ(world->active_scene_name(), "_game");
  world->system<Input>()->key_down(Key::Escape);
  world.step();
  // Escape has to come up before it can count as pressed again, since a repeated key_down on a
  // held key is ignored. Without this the second press below would not reach the hub.
  world->system<Input>()->key_up(Key::Escape);
  world.step();
  EXPECT_EQ(world->active_scene_name(), "MainGameMenu");
  EXPECT_EQ(analytics->events, (std::vector<std::string>{"Zintaro", "BackToHome"}));
  EXPECT_GT(world->system<UiSystem>()->cover_alpha(), 0.5f) << "home opens under the paper cover";
  // One press must not do both jobs: the Escape that left the game may not also quit once the hub
  // is showing.
  EXPECT_FALSE(world->quit_requested());

  world->system<Input>()->key_down(Key::Escape);
  world.step();
  EXPECT_TRUE(world->quit_requested());
}

}  // namespace
}  // namespace pb::hub

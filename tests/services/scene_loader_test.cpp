// The scene loader: fade cover in real time, touch blocking, callbacks, reloads, background loads.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/motion/tween.h"
#include "services/vorlix_async_loading_image.h"
#include "services/vorlix_scene_loader.h"
#include "tests/ui/ui_fixture.h"

namespace pb::services {
namespace {

// Makes a clip whose position keys run from 0 to the given length, so it has something to play for
// its whole duration.
std::shared_ptr<AnimationClip> clip(const char* name, float length) {
  auto c = std::make_shared<AnimationClip>();
  c->name = name;
  c->length = length;
  c->track().position = {{0.0f, vec3(0.0f)}, {length, vec3(1.0f)}};
  return c;
}

// "Init" holds the loader (a canvas on top with the fade panel); "Game" a button in the middle.
class LoaderTest : public testing::Test {
 protected:
  // Only registers the scenes. Nothing is loaded until a test loads "Init", usually through start,
  // and the loader there moves on to "Game".
  void SetUp() override {
    Log::set_echo(false);
    ui.world.engine().add_system<TweenSystem>();
    auto& registry = ui.world->registry();
    registry.add_scene("Init", [this](Engine& e) { build_init(e); });
    registry.add_scene("Game", [this](Engine& e) {
      Object& canvas = e.create_object("GameCanvas");
      canvas.add_component<Canvas>();
      Object& b = e.create_object("Play", &canvas);
      // The button fills its canvas, so a tap at the centre lands on it unless something above
      // takes the hit.
      b.add_component<UiRect>().stretch();
      b.add_component<Image>();
      b.add_component<Button>().bind("Play", [this] { ++clicks; });
      Object& bar = e.create_object("Progress", &canvas);
      bar.add_component<UiRect>();
      Image& fill = bar.add_component<Image>();
      fill.type = Image::Type::Filled;
      // The bar is created after the button on the same canvas; switched off as a target, it
      // cannot take taps meant for the button.
      fill.raycast_target = false;
      bar.add_component<VorlixAsyncLoadingImage>();
      // Many tests load "Game" from "Game", where the scene name cannot show that a load happened.
      // This count can.
      ++game_builds;
    });
  }
  void TearDown() override { Log::set_echo(true); }

  void build_init(Engine& e) {
    Object& root = e.create_object("SceneLoader");
    // The high sort order puts the fade panel above the game canvas, which lets it catch taps
    // during a fade.
    root.add_component<Canvas>().sort_order = 100;
    Object& panel = e.create_object("FadePanel", &root);
    panel.add_component<UiRect>().stretch();
    Image& image = panel.add_component<Image>();
    // The panel starts transparent, out of hit tests and inactive, the same state a finished fade
    // has to leave behind.
    image.color = Color{0, 0, 0, 0};
    image.raycast_target = false;
    panel.set_active(false);
    Animator& animator = root.add_component<Animator>(controller);
    // Unscaled time keeps the cover clips playing in real time whatever the game's time scale is.
    animator.set_unscaled_time(true);
    auto& loader = root.add_component<VorlixSceneLoader>();
    loader.firstScene = Scenes::Game;
    loader.fadePanel = &image;
    loader.transitionAnimator = &animator;
    // Counts a second loader too, even though that one removes itself afterwards.
    loaders_built++;
  }

  // Loads "Init" at once and lets its loader fade into "Game". Half a second to cover and half to
  // uncover fit into the 1.1 seconds, so tests begin with the fade finished. The returned loader
  // has outlived the scene that built it.
  VorlixSceneLoader& start() {
    ui.world->load_scene_now("Init");
    EXPECT_NE(VorlixSceneLoader::instance, nullptr);
    ui.world.advance(1.1);
    EXPECT_EQ(ui.world->active_scene_name(), "Game");
    return *VorlixSceneLoader::instance;
  }
  Image& panel() { return *VorlixSceneLoader::instance->fadePanel; }
  vec2 centre() const { return {540.0f, 960.0f}; }

  // FadeIn leads from Idle to Cover. The -1 source ties FadeOut to no single state, so it reaches
  // Uncover from Cover, and Uncover returns to Idle without a trigger once its clip has played to
  // 1. Declared before the world, the graph is also destroyed after it.
  std::shared_ptr<AnimatorGraph> controller = [] {
    auto c = std::make_shared<AnimatorGraph>();
    c->add_trigger("FadeIn").add_trigger("FadeOut");
    const int idle = c->add_state("Idle", clip("idle", 0.2f));
    const int cover = c->add_state("Cover", clip("cover", 0.3f));
    const int uncover = c->add_state("Uncover", clip("uncover", 0.3f));
    c->add_transition(idle, cover, {{"FadeIn"}});
    c->add_transition(-1, uncover, {{"FadeOut"}});
    c->add_transition(uncover, idle, {}, 1.0f);
    return c;
  }();
  test::UiWorld ui;
  int clicks = 0;
  int game_builds = 0;
  int loaders_built = 0;
};

TEST_F(LoaderTest, FadeCoversInHalfASecondOfRealTimeWhateverTheTimeScale) {
  // A scale of 0 stops game time altogether, so a fade driven by it would never get past the first
  // check.
  for (float scale : {1.0f, 0.0f}) {
    SCOPED_TRACE(scale);
    ui.world->time().set_time_scale(scale);
    ui.world->load_scene_now("Init");
    EXPECT_EQ(VorlixSceneLoader::CurrentScene(), Scenes::Game);  // bookkeeping changes at the call
    EXPECT_EQ(ui.world->active_scene_name(), "Init");
    ASSERT_TRUE(panel().object().own_active());
    EXPECT_TRUE(panel().raycast_target);
    ui.world.step(15);  // 0.25 s
    // A quarter of the half-second cover has the panel half opaque. One frame changes the alpha by
    // about 0.033, so the tolerance allows for a single frame of offset.
    EXPECT_NEAR(panel().color.a, 0.5f, 0.04f);
    EXPECT_EQ(ui.world->active_scene_name(), "Init");
    // 31 frames in all, about 0.517 s, is just past the cover. The scene has switched and the
    // panel has hardly begun to clear.
    ui.world.step(16);
    EXPECT_EQ(ui.world->active_scene_name(), "Game");
    EXPECT_GT(panel().color.a, 0.9f);
    ui.world.step(31);
    EXPECT_FALSE(panel().object().own_active());
    EXPECT_FALSE(panel().raycast_target);
    EXPECT_FLOAT_EQ(panel().color.a, 0.0f);
    // The kept-alive loader is gone only with the engine; start the next round afresh.
    destroy(VorlixSceneLoader::instance->object());
    ui.world.step();
  }
}

TEST_F(LoaderTest, APressDuringTheFadeReachesNothing) {
  start();
  ui.tap(centre());
  EXPECT_EQ(clicks, 1);
  VorlixSceneLoader::LoadScene(Scenes::Game, SceneTransition::Fade);
  // Three frames in, the alpha is only about 0.1, yet the panel must already take the tap:
  // blocking starts with the fade, not with full cover.
  ui.world.step(3);
  ui.tap(centre());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(ui.ui->hit_test(centre()), &panel().object());
  ui.world.advance(1.1);
  ui.tap(centre());
  // The count lives in the fixture, so this second click comes from the button of the reloaded
  // scene.
  EXPECT_EQ(clicks, 2);
}

TEST_F(LoaderTest, NoTransitionAnnouncesBeforeTheLoadAndUpdatesAtTheCall) {
  VorlixSceneLoader& loader = start();
  std::vector<std::string> seen;
  loader.onSceneChanged.subscribe([&] { seen.push_back(ui.world->active_scene_name()); });
  const int builds = game_builds;
  VorlixSceneLoader::LoadScene(Scenes::Game, SceneTransition::None);
  // The event is raised inside the call, before any frame has run. Both scenes are "Game", so the
  // build count below is what proves the load is still to come.
  EXPECT_EQ(seen, std::vector<std::string>{"Game"});
  EXPECT_EQ(game_builds, builds);  // the load happens at the end of the frame
  EXPECT_EQ(VorlixSceneLoader::CurrentScene(), Scenes::Game);
  EXPECT_EQ(VorlixSceneLoader::PrevScene(), Scenes::Game);
  ui.world.step();
  EXPECT_EQ(game_builds, builds + 1);
}

TEST_F(LoaderTest, LeaveAndOpenCallbacks) {
  VorlixSceneLoader& loader = start();
  std::vector<std::string> order;
  VorlixSceneLoader::OnSceneLeave(Scenes::Game,
                                  [&] { order.push_back("leave " + std::to_string(panel().object().own_active())); });
  // The last argument makes a callback fire once and then be dropped.
  VorlixSceneLoader::OnSceneLeave(
      Scenes::Game, [&] { order.push_back("once A"); }, true);
  VorlixSceneLoader::OnSceneLeave(
      Scenes::Game, [&] { order.push_back("once B"); }, true);
  VorlixSceneLoader::OnSceneOpened(
      Scenes::Game, [&] { order.push_back("open once"); }, true);
  VorlixSceneLoader::OnSceneOpened(Scenes::Game, [&] { order.push_back("open"); });
  VorlixSceneLoader::OnSceneOpened(Scenes::Init, [&] { order.push_back("wrong scene"); });

  VorlixSceneLoader::LoadScene(Scenes::Game, SceneTransition::Fade);
  // On leaving, the one-time callbacks run first, newest before oldest, and the lasting one
  // follows. The 0 is the panel's own active flag, still off.
  EXPECT_EQ(order, (std::vector<std::string>{"once B", "once A", "leave 0"}));  // before the fade starts
  EXPECT_EQ(loader.sceneLeaveEvents.size(), 1u);
  order.clear();
  ui.world.advance(1.1);
  // On opening, the order is the other way round: the lasting callback runs before the one-time
  // one. The callback for Init stays silent because that scene is not opened here.
  EXPECT_EQ(order, (std::vector<std::string>{"open", "open once"}));
  order.clear();
  VorlixSceneLoader::LoadScene(Scenes::Game, SceneTransition::None);
  ui.world.step(2);
  // The one-time callbacks are gone in the second round, which leaves one on each side.
  EXPECT_EQ(order, (std::vector<std::string>{"leave 0", "open"}));
}

TEST_F(LoaderTest, ReloadAnnouncesAtOnceAndKeepsTheBookkeeping) {
  VorlixSceneLoader& loader = start();
  int left = 0;
  VorlixSceneLoader::OnSceneLeave(Scenes::Game, [&] { ++left; });
  // -1 is no possible alpha, so it would show that the event was not raised.
  float alpha_at_announce = -1.0f;
  loader.onSceneChanged.subscribe([&] { alpha_at_announce = panel().color.a; });
  Object* old_button = ui.world->find("GameCanvas/Play");
  // The reference turns false when its object is destroyed. The path alone proves nothing, because
  // the new scene has a button at the same path; the old raw pointer must not be used after the
  // reload.
  const Ref<Object> old_ref(old_button);
  const Scenes prev_before = VorlixSceneLoader::PrevScene();
  VorlixSceneLoader::ReloadScene(SceneTransition::Fade);
  EXPECT_EQ(left, 1);
  EXPECT_FLOAT_EQ(alpha_at_announce, 0.0f);  // announced before the panel covers anything
  ui.world.advance(1.1);
  EXPECT_FALSE(old_ref);
  EXPECT_NE(ui.world->find("GameCanvas/Play"), nullptr);
  EXPECT_EQ(VorlixSceneLoader::CurrentScene(), Scenes::Game);
  // An ordinary load from Game to Game would set the previous scene to Game; a reload must not.
  EXPECT_EQ(VorlixSceneLoader::PrevScene(), prev_before) << "a reload leaves the bookkeeping as it was";
}

TEST_F(LoaderTest, BackgroundLoadReportsProgressAndWaitsForTheCover) {
  start();
  std::vector<float> reported;
  // The progress event is static and outlives this test, while the callback writes to a local
  // vector. The unsubscribe at the end keeps later raises from reaching a vector that is gone.
  const EventToken token =
      VorlixSceneLoader::onAsyncLoadProgressChanged.subscribe([&](float p) { reported.push_back(p); });
  const int builds = game_builds;
  // Game serves as both loading scene and target, so the build count rises twice: on the next
  // frame for the loading scene, and later for the target.
  VorlixSceneLoader::LoadSceneWithLoadingScene(Scenes::Game, Scenes::Game);
  ui.world.step();
  EXPECT_EQ(game_builds, builds + 1);  // the loading scene, at once
  ui.world->time().set_time_scale(0.5f);
  ui.world.advance(3.9);  // 2 s of game time take 4 s at half speed
  EXPECT_TRUE(reported.empty());
  ui.world.advance(0.2);
  ASSERT_FALSE(reported.empty());
  float opaque_at_switch = -1.0f;
  // Samples the panel at the very moment of the switch, since the fade changes its alpha again
  // soon afterwards.
  ui.world->active_scene_changed.subscribe(
      [&](const std::string&, const std::string&) { opaque_at_switch = panel().color.a; });
  const int before_switch = game_builds;
  ui.world.advance(0.45);
  EXPECT_EQ(game_builds, before_switch);  // the gate holds while the panel covers
  ui.world.advance(0.2);
  EXPECT_EQ(game_builds, before_switch + 1);
  EXPECT_FLOAT_EQ(opaque_at_switch, 1.0f);
  EXPECT_FLOAT_EQ(reported.front(), 0.0f);
  // Reports must strictly rise, so an unchanged value is not sent again. Together with the next
  // check, this means the last report stays below 1.
  for (std::size_t i = 1; i < reported.size(); ++i) EXPECT_GT(reported[i], reported[i - 1]);
  EXPECT_LT(reported.back(), 1.0f);
  EXPECT_TRUE(std::any_of(reported.begin(), reported.end(), [](float p) { return std::abs(p - 0.5f) < 1e-5f; }));
  VorlixSceneLoader::onAsyncLoadProgressChanged.unsubscribe(token);
}

TEST_F(LoaderTest, LoadingImageFillsWithProgressWhileEnabled) {
  start();
  auto* image = ui.world->find("GameCanvas/Progress")->get_component<VorlixAsyncLoadingImage>();
  EXPECT_FLOAT_EQ(image->loadingImage->fill_amount(), 0.0f);
  // Raises the static event by hand, with no load running, because the image depends on nothing
  // but the reported value.
  VorlixSceneLoader::onAsyncLoadProgressChanged.raise(0.25f);
  EXPECT_FLOAT_EQ(image->loadingImage->fill_amount(), 0.25f);
  image->set_enabled(false);
  VorlixSceneLoader::onAsyncLoadProgressChanged.raise(0.75f);
  // The 0.75 report came while the image was disabled, so the earlier fill remains.
  EXPECT_FLOAT_EQ(image->loadingImage->fill_amount(), 0.25f);
}

TEST_F(LoaderTest, AnimatedTransitionSwitchesOnceTheCoverHasPlayed) {
  VorlixSceneLoader& loader = start();
  ui.world.advance(2.0);  // the idle clip has long played past 1
  int announced = 0;
  loader.onSceneChanged.subscribe([&] { ++announced; });
  const int builds = game_builds;
  VorlixSceneLoader::LoadScene(Scenes::Game, SceneTransition::Animation);
  EXPECT_EQ(announced, 1);
  ui.world.step(2);
  // Waiting for "the current clip has passed 1" would be satisfied by Idle and switch at once. The
  // unchanged count shows that the loader waits for Cover itself.
  EXPECT_EQ(game_builds, builds);
  EXPECT_TRUE(loader.transitionAnimator->is_in_state("Cover"));
  // With the two frames before, about 0.33 s have passed, just over the 0.3 s cover clip.
  ui.world.advance(0.3);
  EXPECT_EQ(game_builds, builds + 1);
  ui.world.step(2);
  EXPECT_TRUE(loader.transitionAnimator->is_in_state("Uncover"));
}

TEST_F(LoaderTest, ASecondLoaderHandsOverAndRemovesItself) {
  VorlixSceneLoader& first = start();
  int announced = 0;
  // Subscribed on the first loader, so the count also shows which loader carries out the load that
  // the second "Init" asks for.
  first.onSceneChanged.subscribe([&] { ++announced; });
  ui.world->load_scene("Init");  // the hub starts the game again
  ui.world.step();
  EXPECT_EQ(loaders_built, 2);
  // The newcomer must not take over the instance pointer, or callbacks registered on the first
  // loader would be lost.
  EXPECT_EQ(VorlixSceneLoader::instance, &first);
  ui.world.advance(1.1);
  EXPECT_EQ(ui.world->active_scene_name(), "Game");
  EXPECT_EQ(announced, 1);
  // The newcomer is gone by now, leaving the first loader alone.
  EXPECT_EQ(ui.world->find_all<VorlixSceneLoader>(true).size(), 1u);
  int opened = 0;
  VorlixSceneLoader::OnSceneOpened(Scenes::Game, [&] { ++opened; });
  VorlixSceneLoader::LoadScene(Scenes::Game, SceneTransition::None);
  ui.world.step(2);
  // Exactly one call: two loaders reacting to the same opening would give 2.
  EXPECT_EQ(opened, 1);
}

// Init is the scene that holds the loader, so starting with it would lead the loader back to its
// own scene. The result pairs a severity with the message to show.
TEST(SceneLoaderValidation, FirstSceneMustNotBeInit) {
  EXPECT_EQ(VorlixSceneLoader::ValidateFirstScene(Scenes::Init),
            std::make_pair(ValidateType::Error, std::string("First scene can't be Init!")));
  EXPECT_EQ(VorlixSceneLoader::ValidateFirstScene(Scenes::Game),
            std::make_pair(ValidateType::Success, std::string("Scene Loader is ready!")));
}

}  // namespace
}  // namespace pb::services

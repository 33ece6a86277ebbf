// Scene switches with a fade panel or an animated cover, background loads and per-scene callbacks.
#include "services/vorlix_scene_loader.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/motion/tween.h"

namespace pb::services {

// Switches scenes through one registered loader. A switch first cancels the pending one and runs
// the leave callbacks of the current scene, then gives the load to a fade, an animation or a
// background routine; the engine's active_scene_changed event later runs the open callbacks.
// Delayed loads go through the static load_by_name, which looks the loader up again when they run.
// currentScene is static and changes as soon as LoadScene has accepted a switch, but in a
// background load only once the new scene is nearly ready.
std::string_view scene_name(Scenes scene) {
  switch (scene) {
    case Scenes::Init:
      return "Init";
    case Scenes::Game:
      return "Game";
  }
  return "Init";
}

namespace {
// Walks from the last event to the first, so removing a fired callOnce event never skips one.
// A callback may append events (they are not reached in this walk) but must not rely on order.
void run_events(std::vector<SceneEvent>& events, std::string_view scene) {
  for (std::size_t i = events.size(); i-- > 0;) {
    // A callback may have shortened the list during this walk, so the index is checked against the
    // present size first.
    if (i >= events.size() || events[i].scene != scene) continue;
    const bool once = events[i].callOnce;
    const SceneCallback callback = events[i].callback;  // the list may grow during the call
    // Erased before the call, so a callback that starts another walk of this list cannot fire the
    // same once-only event again.
    if (once) events.erase(events.begin() + static_cast<std::ptrdiff_t>(i));
    if (callback) callback();
  }
}
}  // namespace

// Callers answer nullptr by returning at once or passing it on, so a request made without a loader
// is dropped together with its callback.
VorlixSceneLoader* VorlixSceneLoader::registered(std::string_view operation) {
  if (instance == nullptr) {
    Log::error("[SceneLoader] {}: no scene loader exists; put one in the \"Init\" scene.", operation);
  }
  return instance;
}

void VorlixSceneLoader::on_create() {
  if (instance != nullptr && instance != this) {
    // The registered loader keeps serving (it carries the fade panel that may be covering the
    // screen right now); this one only passes on its first scene.
    VorlixSceneLoader* first = instance;
    Log::info("[SceneLoader] A scene loader already exists; the new one hands over and removes itself.");
    if (loadingScene != Scenes::Init) {
      first->LoadSceneWithLoadingScene(firstScene, loadingScene, SceneTransition::Fade);
    } else {
      // LoadScene is static and works on the registered loader, so this too hands the scene to the
      // first one.
      LoadScene(firstScene, SceneTransition::Fade);
    }
    // subscribed_ is still false here, so on_destroy of this loader does not touch the event
    // subscriptions.
    pb::destroy(*this);
    return;
  }
  // Must be set before the first load below, because the static load calls find their loader
  // through it.
  instance = this;
  object().root().set_survives_loads(true);
  scene_changed_token_ = engine().active_scene_changed.subscribe(
      [this](const std::string& prev, const std::string& current) { OnActiveSceneChanged(prev, current); });
  scene_requested_token_ = engine().scene_requested.subscribe([this](const std::string&) {
    // load_by_name and AsyncLoading raise requesting_ around their own loads. Without that test
    // the loader would cancel the very fade or routine that is making the request.
    if (!requesting_) cancel_pending();
  });
  subscribed_ = true;
  if (loadingScene != Scenes::Init) {
    LoadSceneWithLoadingScene(firstScene, loadingScene, SceneTransition::Fade);
  } else {
    LoadScene(firstScene, SceneTransition::Fade);
  }
}

void VorlixSceneLoader::on_destroy() {
  if (subscribed_) {
    engine().active_scene_changed.unsubscribe(scene_changed_token_);
    engine().scene_requested.unsubscribe(scene_requested_token_);
  }
  subscribed_ = false;
  // A second loader that removes itself must not clear the registration of the one that stays.
  if (instance == this) instance = nullptr;
}

Scenes VorlixSceneLoader::PrevScene() { return instance != nullptr ? instance->prevScene : Scenes::Init; }

SceneLoaderCallback* VorlixSceneLoader::OnSceneChanged() {
  VorlixSceneLoader* loader = registered("OnSceneChanged");
  return loader != nullptr ? &loader->onSceneChanged : nullptr;
}

void VorlixSceneLoader::OnSceneOpened(Scenes scene, SceneCallback callback, bool callOnce) {
  if (VorlixSceneLoader* loader = registered("OnSceneOpened")) {
    loader->sceneOpenEvents.emplace_back(scene, std::move(callback), callOnce);
  }
}

void VorlixSceneLoader::OnSceneLeave(Scenes scene, SceneCallback callback, bool callOnce) {
  if (VorlixSceneLoader* loader = registered("OnSceneLeave")) {
    loader->sceneLeaveEvents.emplace_back(scene, std::move(callback), callOnce);
  }
}

void VorlixSceneLoader::leave_current_scene(Scenes next) {
  // Has to run while currentScene still names the scene being left, so callers change currentScene
  // only afterwards.
  run_events(sceneLeaveEvents, scene_name(currentScene));
  Log::info("[SceneLoader] Loading scene: {}", scene_name(next));
}

void VorlixSceneLoader::load_by_name(Scenes scene) {
  VorlixSceneLoader* loader = instance;
  if (loader == nullptr) return;  // every switch starts from a live loader, whose engine it is
  loader->requesting_ = true;
  loader->engine().load_scene(scene_name(scene));
  loader->requesting_ = false;
}

void VorlixSceneLoader::cancel_pending() {
  stop_routine(pending_routine_);
  pending_routine_ = {};
  // The pending load is the completion callback of the panel's tween, so killing the tween drops
  // that load with it.
  if (Image* panel = fadePanel.get()) tweens(engine()).kill_tweens_of(*panel);
  // With its tweens gone nothing would fade the panel out, and it would stay in front and keep
  // blocking touches.
  hide_fade_panel();
}

void VorlixSceneLoader::LoadScene(Scenes scene, SceneTransition transition) {
  VorlixSceneLoader* loader = registered("LoadScene");
  if (loader == nullptr) return;
  loader->cancel_pending();
  loader->leave_current_scene(scene);
  switch (transition) {
    case SceneTransition::Animation:
      loader->onSceneChanged.raise();
      loader->fade_animation([scene] { load_by_name(scene); });
      break;
    case SceneTransition::Fade:
      // Runs when the panel is fully opaque, or at once if there is no panel, so subscribers hear
      // of the change under the cover. The other two transitions announce it immediately.
      loader->fade_panel([loader, scene] {
        // The fade-out tween is created only after this callback returns, so kill_all does not
        // take it away.
        tweens(loader->engine()).kill_all();
        if (instance != nullptr) instance->onSceneChanged.raise();
        load_by_name(scene);
      });
      break;
    case SceneTransition::None:
      loader->onSceneChanged.raise();
      load_by_name(scene);
      break;
  }
  // The old value is saved before it is overwritten: going from Init to Game leaves prevScene at
  // Init and currentScene at Game.
  loader->prevScene = currentScene;
  currentScene = scene;
}

// Runs the leave callbacks although the scene stays the same, and leaves prevScene and
// currentScene untouched. onSceneChanged is raised at once for every transition, also for Fade,
// where LoadScene waits for the cover.
void VorlixSceneLoader::ReloadScene(SceneTransition transition) {
  VorlixSceneLoader* loader = registered("ReloadScene");
  if (loader == nullptr) return;
  loader->cancel_pending();
  const Scenes scene = currentScene;
  loader->leave_current_scene(scene);
  loader->onSceneChanged.raise();
  switch (transition) {
    case SceneTransition::Animation:
      loader->fade_animation([scene] { load_by_name(scene); });
      break;
    case SceneTransition::Fade:
      loader->fade_panel([scene] { load_by_name(scene); });
      break;
    case SceneTransition::None:
      load_by_name(scene);
      break;
  }
}

void VorlixSceneLoader::LoadSceneWithLoadingScene(Scenes scene, Scenes loading, SceneTransition transition) {
  VorlixSceneLoader* loader = registered("LoadSceneWithLoadingScene");
  if (loader == nullptr) return;
  loader->cancel_pending();
  loader->leave_current_scene(scene);
  // The handle is kept so that cancel_pending can stop the routine while it waits.
  loader->pending_routine_ = loader->start_routine(loader->AsyncLoading(scene, loading, transition));
}

Routine VorlixSceneLoader::AsyncLoading(Scenes scene, Scenes loading, SceneTransition /*transition*/) {
  load_by_name(loading);
  co_await seconds(2.0f);
  Log::info("[SceneLoader] Loading scene: {}", scene_name(scene));
  requesting_ = true;
  std::shared_ptr<AsyncLoad> op = engine().load_scene_async(scene_name(scene));
  requesting_ = false;
  if (!op) co_return;  // an unregistered scene; the engine has said so
  // Holds the finished scene back until the fade below has covered the screen.
  op->switch_when_ready = false;
  while (op->progress < 0.9f) {
    if (op->cancelled) co_return;
    // Loading counts as done at 0.9, so progress is rescaled: 0.45 is announced as 0.5. The loop
    // ends at 0.9, so subscribers see values below 1 and should not wait for exactly 1.
    onAsyncLoadProgressChanged.raise(std::clamp(op->progress / 0.9f, 0.0f, 1.0f));
    co_await next_frame();
  }
  // The callback shares ownership of op, which keeps the load object alive after this routine has
  // ended.
  fade_panel([op] { op->switch_when_ready = true; });
  prevScene = currentScene;
  currentScene = scene;
}

void VorlixSceneLoader::FadePanel(SceneCallback callback) {
  if (VorlixSceneLoader* loader = registered("FadePanel")) loader->fade_panel(std::move(callback));
}

void VorlixSceneLoader::FadeAnimation(SceneCallback callback) {
  if (VorlixSceneLoader* loader = registered("FadeAnimation")) loader->fade_animation(std::move(callback));
}

void VorlixSceneLoader::HideFadePanel() {
  if (VorlixSceneLoader* loader = registered("HideFadePanel")) loader->hide_fade_panel();
}

float VorlixSceneLoader::panel_alpha() const { return fadePanel ? fadePanel->color.a : 0.0f; }

void VorlixSceneLoader::set_panel_alpha(float alpha) {
  if (fadePanel) fadePanel->color = fadePanel->color.with_alpha(alpha);
}

void VorlixSceneLoader::fade_panel(SceneCallback callback) {
  Image* panel = fadePanel.get();
  if (panel == nullptr) {
    // Without a panel the switch still happens, uncovered.
    Log::error("[SceneLoader] No fade panel is set; switching without a cover.");
    if (callback) callback();
    return;
  }
  panel->raycast_target = true;
  // Made transparent before the object is switched on, so a panel left opaque does not flash up.
  set_panel_alpha(0.0f);
  panel->object().set_active(true);
  // Alpha goes from 0 to 1 in 0.5 seconds, the callback runs, and a second tween takes it back to
  // 0 in another 0.5. Unscaled time keeps the fade moving while game time is slowed or stopped.
  tweens(engine())
      .tween_float(
          *panel, [this] { return panel_alpha(); }, [this](float a) { set_panel_alpha(a); }, 1.0f, FADE_SECONDS)
      .unscaled()
      .on_complete([this, callback = std::move(callback)] {
        if (callback) callback();
        // Fetched again because the callback, which usually loads a scene, may have ended the
        // panel's life.
        Image* p = fadePanel.get();
        if (p == nullptr) return;
        tweens(engine())
            .tween_float(
                *p, [this] { return panel_alpha(); }, [this](float a) { set_panel_alpha(a); }, 0.0f, FADE_SECONDS)
            .unscaled()
            .on_complete([this] { hide_fade_panel(); });
      });
}

void VorlixSceneLoader::hide_fade_panel() {
  Image* panel = fadePanel.get();
  if (panel == nullptr) return;
  set_panel_alpha(0.0f);
  panel->raycast_target = false;
  panel->object().set_active(false);
}

void VorlixSceneLoader::fade_animation(SceneCallback callback) {
  if (!transitionAnimator) {
    Log::error("[SceneLoader] No transition animator is set; switching without the animation.");
    if (callback) callback();
    return;
  }
  // Triggered before the routine starts, because the routine waits for the animator to react to
  // it.
  transitionAnimator->set_trigger(ANIMATION_FADE_IN);
  pending_routine_ = start_routine(FadeAnimationSequence(std::move(callback)));
}

Routine VorlixSceneLoader::FadeAnimationSequence(SceneCallback callback) {
  // The animator acts on "FadeIn" in this frame's frame pass. Reading the state before that would
  // read the idle state, which has usually played past 1 already, and switch with no cover at all.
  // Wait for that update (one more frame when the call came from outside a frame); a controller
  // without a "FadeIn" transition stays in its state, so give up waiting after two frames.
  const std::uint64_t started = engine().time().frame_count();
  // Copied into a string of its own, so the comparison below does not depend on the animator's
  // storage.
  const std::string initial(transitionAnimator ? transitionAnimator->current_state_name() : std::string_view{});
  // If the wait starts at frame 100 and the state never changes, it ends once the frame count
  // reaches 102.
  do {
    co_await next_frame();
  } while (transitionAnimator && transitionAnimator->current_state_name() == initial &&
           engine().time().frame_count() < started + 2);
  while (transitionAnimator && transitionAnimator->normalized_time(0) < 1.0f) co_await next_frame();
  if (callback) callback();
  // The animator is tested again after the callback, since the scene load it triggers may have
  // destroyed it.
  if (transitionAnimator) transitionAnimator->set_trigger(ANIMATION_FADE_OUT);
}

void VorlixSceneLoader::OnActiveSceneChanged(const std::string& /*prevSceneName*/,
                                             const std::string& currentSceneName) {
  // Events are stored by scene name because the engine reports names. The loading scene is a scene
  // like the others here, so its open callbacks run too.
  run_events(sceneOpenEvents, currentSceneName);
}

std::pair<ValidateType, std::string> VorlixSceneLoader::ValidateFirstScene(Scenes value) {
  if (value == Scenes::Init) return {ValidateType::Error, "First scene can't be Init!"};
  return {ValidateType::Success, "Scene Loader is ready!"};
}

}  // namespace pb::services

// The tower-smash game's scene switches: fade panel or animated cover, background loads, scene callbacks.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/ui/graphic.h"

namespace pb::services {

// A scene is loaded by the name of its value.
enum class Scenes { Init = 0, Game = 1 };
enum class SceneTransition { None = 0, Fade = 1, Animation = 2 };
enum class ValidateType { Success = 1, Warning = 2, Error = 4 };

[[nodiscard]] std::string_view scene_name(Scenes scene);

using SceneCallback = std::function<void()>;
// Announced on every switch; subscribers add themselves (the audio controller releases its plays).
using SceneLoaderCallback = Event<>;

struct SceneEvent {
  SceneEvent(Scenes sceneValue, SceneCallback sceneCallback, bool once = false)
      : scene(scene_name(sceneValue)), callback(std::move(sceneCallback)), callOnce(once) {}
  std::string scene;
  SceneCallback callback;
  bool callOnce = false;
};

// Lives in "Init" and survives every later load (its whole root object is kept alive, so the fade
// panel and running routines carry on over the switch). Only one loader ever answers: a loader
// created while another is registered hands its first scene to the registered one and removes
// itself, so a return to "Init" from the hub does not leave two loaders reacting to every switch.
// The last request wins: a load asked of the engine by anyone else (the home button, the back
// key), or a new switch of this loader, drops a fade or background load still pending, so it never
// drags the player back into the scene it was heading for.
class VorlixSceneLoader : public Behaviour {
 public:
  static inline VorlixSceneLoader* instance = nullptr;
  static constexpr std::string_view ANIMATION_FADE_IN = "FadeIn";
  static constexpr std::string_view ANIMATION_FADE_OUT = "FadeOut";
  static constexpr float FADE_SECONDS = 0.5f;

  Scenes firstScene = Scenes::Game;
  Scenes loadingScene = Scenes::Init;
  static inline Scenes currentScene = Scenes::Init;
  Scenes prevScene = Scenes::Init;
  Ref<Image> fadePanel;
  Ref<Animator> transitionAnimator;
  std::vector<SceneEvent> sceneOpenEvents;
  std::vector<SceneEvent> sceneLeaveEvents;
  // Background-load progress, 0..1.
  static inline Event<float> onAsyncLoadProgressChanged;
  SceneLoaderCallback onSceneChanged;

  [[nodiscard]] static Scenes CurrentScene() { return currentScene; }
  [[nodiscard]] static Scenes PrevScene();
  // The registered loader's announcement; nullptr (with a logged error) when no loader exists.
  [[nodiscard]] static SceneLoaderCallback* OnSceneChanged();

  static void OnSceneOpened(Scenes scene, SceneCallback callback, bool callOnce = false);
  static void OnSceneLeave(Scenes scene, SceneCallback callback, bool callOnce = false);

  // Returns at once; CurrentScene is `scene` from then on, the switch happens under the cover.
  static void LoadScene(Scenes scene, SceneTransition transition = SceneTransition::Fade);
  static void ReloadScene(SceneTransition transition = SceneTransition::Fade);
  // Shows loadingScene, then loads scene in the background; `transition` is not used.
  static void LoadSceneWithLoadingScene(Scenes scene, Scenes loadingScene,
                                        SceneTransition transition = SceneTransition::Fade);

  // Covers the screen (blocking touches) over FADE_SECONDS of real time, runs callback, uncovers.
  static void FadePanel(SceneCallback callback);
  static void FadeAnimation(SceneCallback callback);
  static void HideFadePanel();

  [[nodiscard]] static std::pair<ValidateType, std::string> ValidateFirstScene(Scenes value);

  void OnActiveSceneChanged(const std::string& prevSceneName, const std::string& currentSceneName);
  Routine AsyncLoading(Scenes scene, Scenes loading, SceneTransition transition = SceneTransition::Fade);
  Routine FadeAnimationSequence(SceneCallback callback);

  void on_create() override;
  void on_destroy() override;

 private:
  [[nodiscard]] static VorlixSceneLoader* registered(std::string_view operation);
  void leave_current_scene(Scenes next);
  void fade_panel(SceneCallback callback);
  void fade_animation(SceneCallback callback);
  void hide_fade_panel();
  void set_panel_alpha(float alpha);
  [[nodiscard]] float panel_alpha() const;
  static void load_by_name(Scenes scene);
  // Drops the pending switch: the cover's tweens, the background load, the animated cover's wait.
  void cancel_pending();

  EventToken scene_changed_token_ = 0;
  EventToken scene_requested_token_ = 0;
  bool subscribed_ = false;
  bool requesting_ = false;  // the engine's request notice is our own load
  RoutineHandle pending_routine_;
};

}  // namespace pb::services

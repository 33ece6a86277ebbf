// The ball: bounces while the finger is up, smashes down ring by ring while it is held.
#pragma once

#include <memory>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/renderers.h"
#include "engine/motion/tween.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/graphic.h"
#include "games/tower_smash/vorlix_project_data.h"
#include "services/vorlix_audio_settings.h"

namespace pb::tower {

class VorlixLevelController;
class VorlixPlatform;

// Sits on an object of its own: the ball object it moves and hides (playerTransform) is another,
// so hiding the ball at its death leaves the routines and the combo update running.
//
// A press is refused while the ball is not playing (dead or after the win), and each press stops
// the smash routine of the press before it, so one death cannot be reported twice.
class VorlixPlayerController : public Behaviour {
 public:
  static inline VorlixPlayerController* instance = nullptr;
  static constexpr float PITCH_MIN = 1.0f;
  static constexpr float PITCH_MAX = 2.0f;

  Ref<Object> playerTransform;
  Ref<Animator> playerAnimator;
  Ref<Object> playerDestructedModel;
  Ref<ParticleSystem> playerTrailParticleSystem;
  const VorlixProjectData* projectData = &VorlixProjectData::shipped();
  std::shared_ptr<services::VorlixAudioSettings> audioSettings;
  float playerOffset = 0.45f;
  Ref<VorlixLevelController> levelController;
  Ref<Object> comboObject;
  Ref<Image> comboFillbarImage;
  Ref<Object> comboWarningObject;
  Ref<ParticleSystem> comboParticleSystem;
  // The ball's own renderer, glowing while the fireball lasts.
  Ref<MeshRenderer> ballRenderer;

  int comboStartColums = 2;
  int comboRequireColums = 20;
  float comboActiveTime = 2.5f;
  float comboTimePerDestruct = 0.05f;
  bool isComboEnabled = false;
  float comboTimer = 0.0f;
  bool isComboReached = false;
  int destructInARow = 0;
  int downParameterHash = 0;
  RoutineHandle jumpRoutine;
  Tween movementTween;
  std::vector<Ref<Rigidbody>> destructRigidbodies;
  std::vector<vec3> desctructPlayerPositions;

  Event<bool> onPlayerDown;
  Event<VorlixPlatform&> onPlayerDestructPlatform;
  Event<> onGameStarted;

  bool isEnabled = true;
  bool isGameStarted = false;
  bool mouseDown = false;

  void on_create() override;
  void on_destroy() override;
  void on_frame() override;

  void Init();
  void MouseDown();
  void MouseUp();
  [[nodiscard]] bool IsGameStarted() const { return isGameStarted; }
  bool CheckPlatformGround(VorlixPlatform& platform);
  void Revive();
  void DestructPlayer();
  Routine JumpRoutine();

  static void PlayDestructSound(float pitch);
  static void PlayBounceSound();

 private:
  void Smashed();
  void Death(VorlixPlatform& platform);
  void end_combo_look();
  void show_fireball(bool on);

  bool keepSmashing_ = false;
  // The ring the running move-down tween lands on; the tween's completion smashes it.
  Ref<VorlixPlatform> smashing_;
  std::vector<Collider*> hits_;
  std::shared_ptr<AudioClip> fireballClip_;
  MaterialOverrides glow_;
};

}  // namespace pb::tower

// The smash routine, the grace time, the combo bar, death and revive.
#include "games/tower_smash/vorlix_player_controller.h"

#include <algorithm>

#include "device/vorlix_vibration.h"
#include "engine/core/engine.h"
#include "engine/motion/juice.h"
#include "engine/physics/physics_world.h"
#include "games/tower_smash/templates.h"
#include "games/tower_smash/vorlix_game_controller.h"
#include "games/tower_smash/vorlix_level_controller.h"
#include "games/tower_smash/vorlix_platform.h"
#include "services/vorlix_audio_controller.h"
#include "services/vorlix_game_settings_prefs.h"

namespace pb::tower {

using services::AudioType;
using services::VorlixAudioController;

namespace {
// Drives the ball from press to smash, and on to a win, a death or a revive. MouseDown starts
// JumpRoutine, which probes the top ring and starts a fall; the end of that fall calls Smashed,
// which updates the tower, score and combo, and the routine then loops for the next ring.
// mouseDown, destructInARow and isComboReached are shared by these steps and by on_frame, which
// drains the combo bar. isEnabled is cleared on death and on a win, which blocks presses and
// freezes the bar.
constexpr Color kFireball{1.0f, 0.45f, 0.12f, 1.0f};
}

void VorlixPlayerController::on_create() {
  instance = this;
  downParameterHash = Animator::string_to_hash("Down");
  destructRigidbodies.clear();
  desctructPlayerPositions.clear();
  if (Object* model = playerDestructedModel.get()) {
    for (Rigidbody* body : model->components_in_subtree<Rigidbody>(true)) {
      // The model's own body is left out, so the list holds only the loose pieces; the model is
      // switched on and off separately.
      if (&body->object() == model) continue;
      destructRigidbodies.emplace_back(body);
      desctructPlayerPositions.push_back(body->object().local_position());
    }
  }
  comboStartColums = projectData->comboStartColums;
  // At least 1, because it is the divisor below; a requirement of 8 makes each ring worth 0.125 of
  // the bar.
  comboRequireColums = std::max(1, projectData->comboRequireColums);
  comboActiveTime = projectData->comboActiveTime;
  comboTimePerDestruct = 1.0f / static_cast<float>(comboRequireColums);
  hits_.reserve(16);
  fireballClip_ = AudioClip::load(engine().resources(), "audio/sfx/whoosh");
}

void VorlixPlayerController::on_destroy() {
  // If a newer controller has already taken the slot, it keeps it.
  if (instance == this) instance = nullptr;
}

// Needs the rings to be hung already; with an empty tower the ball stays where it is.
void VorlixPlayerController::Init() {
  VorlixLevelController* level = levelController.get();
  VorlixPlatform* next = level != nullptr ? level->NextPlatform() : nullptr;
  if (next == nullptr || !playerTransform) return;
  vec3 p = playerTransform->position();
  p.y = next->object().position().y + playerOffset;
  playerTransform->set_position(p);
}

// Returns true for an obstacle, not for safe ground. The probe keeps the ball's x and z but uses
// the ring's height, so the result does not depend on how high the ball is. Without a physics
// world or a ball it returns false.
bool VorlixPlayerController::CheckPlatformGround(VorlixPlatform& platform) {
  PhysicsWorld* world = engine().system<PhysicsWorld>();
  if (world == nullptr || !playerTransform) return false;
  const vec3 ball = playerTransform->position();
  const vec3 point(ball.x, platform.object().position().y, ball.z);
  world->overlap_sphere(point, kGroundProbeRadius, hits_, QueryTriggers::Ignore);
  for (const Collider* c : hits_) {
    if (c->object().has_tag("Obstacle")) return true;
  }
  return false;
}

void VorlixPlayerController::MouseDown() {
  if (mouseDown || !isEnabled) return;
  mouseDown = true;
  if (!isGameStarted) {
    // Listeners run while isGameStarted is still false.
    onGameStarted.raise();
    isGameStarted = true;
  }
  if (Animator* a = playerAnimator.get()) a->set_bool(downParameterHash, true);
  // A quick second press could otherwise leave two loops smashing at once.
  stop_routine(jumpRoutine);
  jumpRoutine = start_routine(JumpRoutine());
  onPlayerDown.raise(true);
}

void VorlixPlayerController::MouseUp() {
  VorlixLevelController* level = levelController.get();
  // Death and the win clear isEnabled before calling this, so neither adds a bounce.
  if (isEnabled && destructInARow > 1 && level != nullptr) {
    if (VorlixPlatform* next = level->NextPlatform(); next != nullptr && CheckPlatformGround(*next)) {
      next->ScalePlatform();
      PlayBounceSound();
    }
  }
  if (Animator* a = playerAnimator.get()) a->set_bool(downParameterHash, false);
  onPlayerDown.raise(false);
  // This is what ends JumpRoutine, at its next check; a fall already under way still lands and
  // calls Smashed.
  mouseDown = false;
}

Routine VorlixPlayerController::JumpRoutine() {
  // The run is counted per press, so each press starts without the grace time that a smashed ring
  // earns.
  destructInARow = 0;
  keepSmashing_ = true;
  while (keepSmashing_) {
    while (movementTween.is_active()) co_await next_physics_step();
    if (!mouseDown) co_return;
    VorlixLevelController* level = levelController.get();
    VorlixPlatform* ring = level != nullptr ? level->NextPlatform() : nullptr;
    // Nothing left to smash (the tower was cleared by a move this routine did not start).
    if (ring == nullptr) co_return;
    // With the combo reached, obstacles are smashed like any other ring.
    if (CheckPlatformGround(*ring) && !isComboReached) {
      if (destructInARow == 0) {
        Death(*ring);
        co_return;
      }
      // After at least one smash, an obstacle leaves playerSafeTime to let go. Once this wait
      // begins it ends in release or death, even if the tower turns the obstacle away. A time of
      // 0.1 with 0.02 steps gives about five steps.
      float timer = projectData->playerSafeTime;
      // The ring is held by Ref because it may be gone after the waits.
      const Ref<VorlixPlatform> under(ring);
      for (;;) {
        timer -= engine().time().fixed_delta();
        if (!mouseDown) co_return;
        co_await next_physics_step();
        if (timer <= 0.0f) {
          if (VorlixPlatform* still = under.get()) Death(*still);
          co_return;
        }
      }
    }
    smashing_ = ring;
    // The 0.5 is the spacing between rings, so the ball ends at playerOffset above the ring below:
    // from a ring at 5.0 it lands at 4.5 plus the offset.
    const float landing = ring->object().position().y - 0.5f + playerOffset;
    movementTween = tweens(engine())
                        .move_y(*playerTransform, landing, projectData->playerFallTime)
                        .physics_pass()
                        .on_complete([this] { Smashed(); });
  }
}

void VorlixPlayerController::Smashed() {
  VorlixPlatform* ring = smashing_.get();
  VorlixLevelController* level = levelController.get();
  if (ring == nullptr || level == nullptr) return;
  // Cleared at once, so a repeated call finds no ring and cannot score twice.
  smashing_.reset();
  VorlixGameController::AddScore(1);
  ++destructInARow;
  // A fireball shakes the tower with every ring it burns through.
  if (isComboReached) juice::shake(engine(), 0.07f, 0.12f);
  // Must come before the checks below: only then does an empty queue mean a cleared tower and
  // NextPlatform give the new top ring.
  level->DestructPlatform(*ring);
  onPlayerDestructPlatform.raise(*ring);

  if (level->PlatformsQueueCount() == 0) {
    if (ParticleSystem* trail = playerTrailParticleSystem.get()) trail->play();
    show_fireball(false);
    if (comboObject) comboObject->set_active(false);
    VorlixGameController::WinGame();
    isEnabled = false;
    MouseUp();
    keepSmashing_ = false;
    return;
  }

  // With a start of 3 and 8 required, ring 4 is the first to add to the bar and ring 11 fills it,
  // if the press is held throughout.
  if (!isComboReached && destructInARow > comboStartColums) {
    if (!isComboEnabled) {
      if (comboObject) comboObject->set_active(true);
      if (comboFillbarImage) comboFillbarImage->color = Color::white();
      isComboEnabled = true;
    }
    comboTimer += comboTimePerDestruct;
    if (comboTimer >= 1.0f) {
      if (ParticleSystem* trail = playerTrailParticleSystem.get()) trail->stop();
      show_fireball(true);
      juice::shake(engine(), 0.18f, 0.3f);
      if (fireballClip_) VorlixAudioController::PlaySound(fireballClip_, AudioType::Sound, 0.8f);
      isComboReached = true;
      if (comboFillbarImage) {
        comboFillbarImage->color = Color{0.95f, 0.25f, 0.2f, 1.0f};
        comboFillbarImage->set_fill_amount(1.0f);
      }
    }
  }

  // The press was let go during this fall, so the bounce is shown on landing.
  if (destructInARow >= 2 && !mouseDown) {
    if (VorlixPlatform* next = level->NextPlatform(); next != nullptr && CheckPlatformGround(*next)) {
      next->ScalePlatform();
      PlayBounceSound();
    }
  }
}

void VorlixPlayerController::Death(VorlixPlatform& platform) {
  platform.ScalePlatform();
  DestructPlayer();
  juice::hit_stop(engine(), 0.07f);
  juice::shake(engine(), 0.35f, 0.4f);
  if (audioSettings) VorlixAudioController::PlaySound(audioSettings->gameOverAudioClip, AudioType::Sound, 1.0f);
  if (services::VorlixGameSettingsPrefs::Get<bool>(engine(), "vibration") && audioSettings) {
    device::VorlixVibration::Vibrate(audioSettings->longVibration);
  }
  isEnabled = false;
  if (comboObject) comboObject->set_active(false);
  // Besides telling listeners, this clears mouseDown; otherwise the first press after a revive
  // would be ignored.
  MouseUp();
  VorlixGameController::GameOver();
}

void VorlixPlayerController::DestructPlayer() {
  for (std::size_t i = 0; i < destructRigidbodies.size(); ++i) {
    if (Rigidbody* body = destructRigidbodies[i].get()) {
      // An earlier death scattered the pieces, so each returns to its recorded place before the
      // model is shown.
      body->object().set_local_position(desctructPlayerPositions[i]);
      body->object().set_local_rotation(quat(1.0f, 0.0f, 0.0f, 0.0f));
      body->object().set_active(true);
    }
  }
  Object* model = playerDestructedModel.get();
  if (playerTransform) playerTransform->set_active(false);
  if (model == nullptr) return;
  if (playerTransform) model->set_position(playerTransform->position());
  model->set_active(true);
  vec3 centre = model->position();
  // The rings are centred on z 0, so the blast comes from the tower's axis and drives the pieces
  // away from it.
  centre.z = 0.0f;
  for (const Ref<Rigidbody>& r : destructRigidbodies) {
    if (Rigidbody* body = r.get()) body->add_explosion_force(5.0f, centre, 10.0f, 0.0f, ForceKind::Impulse);
  }
}

void VorlixPlayerController::Revive() {
  for (const Ref<Rigidbody>& r : destructRigidbodies) {
    if (Rigidbody* body = r.get()) body->object().set_active(false);
  }
  if (playerDestructedModel) playerDestructedModel->set_active(false);
  if (playerTransform) {
    playerTransform->set_active(true);
    juice::punch_scale(*playerTransform, 0.35f, 0.35f);
  }
  isEnabled = true;
  VorlixGameController::Revive();
}

void VorlixPlayerController::on_frame() {
  if (!isEnabled || !isComboEnabled) return;
  // A full bar lasts comboActiveTime: with 4 seconds, a half-full bar empties in 2. It drains when
  // released or once the combo is reached, but not while a held press is still filling it.
  const float drain = engine().time().delta() / comboActiveTime;
  if (!mouseDown) {
    comboTimer -= drain;
  } else if (isComboReached) {
    comboTimer -= drain;
    if (comboTimer <= 0.2f && comboWarningObject) comboWarningObject->set_active(true);
  }
  if (comboFillbarImage) comboFillbarImage->set_fill_amount(comboTimer);
  if (comboTimer <= 0.0f) {
    if (ParticleSystem* trail = playerTrailParticleSystem.get()) trail->play();
    show_fireball(false);
    isComboEnabled = false;
    isComboReached = false;
    if (comboObject) comboObject->set_active(false);
    if (comboWarningObject) comboWarningObject->set_active(false);
    // If the press is still held, the next obstacle counts as the first ring of a run and kills
    // without grace time.
    destructInARow = 0;
  }
}

void VorlixPlayerController::show_fireball(bool on) {
  if (ParticleSystem* fire = comboParticleSystem.get()) {
    if (on) {
      fire->play();
    } else {
      fire->stop();
    }
  }
  if (MeshRenderer* r = ballRenderer.get()) {
    if (on) {
      glow_.set_color("_Color", kFireball);
      r->set_material_overrides(glow_);
    } else {
      // Removes all of the ball's overrides, not just the fireball tint.
      r->clear_material_overrides();
    }
  }
}

void VorlixPlayerController::PlayDestructSound(float pitch) {
  if (instance == nullptr || !instance->audioSettings) return;
  const float p = std::clamp(pitch, 0.0f, 1.0f);
  // The pitch moves from near PITCH_MIN at the top of the tower to exactly PITCH_MAX at ring 0.
  VorlixAudioController::PlaySound(instance->audioSettings->platformDestructAudioClip, AudioType::Sound, 1.0f,
                                   PITCH_MAX + (PITCH_MIN - PITCH_MAX) * p);
}

void VorlixPlayerController::PlayBounceSound() {
  if (instance == nullptr || !instance->audioSettings) return;
  VorlixAudioController::PlaySound(instance->audioSettings->platformBounceAudioClip, AudioType::Sound, 1.0f);
}

}  // namespace pb::tower

// Pooled splashes stuck to the ring under the ball.
#include "games/tower_smash/vorlix_player_hit_particle.h"

#include "games/tower_smash/vorlix_level_controller.h"
#include "games/tower_smash/vorlix_platform.h"
#include "games/tower_smash/vorlix_player_controller.h"
#include "services/vorlix_audio_controller.h"

namespace pb::tower {

// Places a pooled splash where the ball lands and hangs it under the level's next ring, so it
// moves with that ring. Smashing a ring sends all splashes back to the pool at once. The pool is
// built in on_create, and both of its users test for it first.
void VorlixPlayerHitParticle::on_create() {
  hitParticlePool = std::make_unique<services::PoolSimpleComponent<ParticleSystem>>(engine(), "HitParticle",
                                                                                    hitParticleTemplate, 5, true);
}

void VorlixPlayerHitParticle::on_enable() {
  if (VorlixPlayerController* ball = playerController.get()) {
    subscribed_to_ = ball;
    token_ = ball->onPlayerDestructPlatform.subscribe([this](VorlixPlatform& p) { OnPlayerDestructPlatform(p); });
  }
}

// Unsubscribes from the ball remembered in on_enable, not from playerController: the token belongs
// to that ball even if the field points elsewhere by now.
void VorlixPlayerHitParticle::on_disable() {
  if (VorlixPlayerController* ball = subscribed_to_.get()) ball->onPlayerDestructPlatform.unsubscribe(token_);
  subscribed_to_.reset();
}

void VorlixPlayerHitParticle::OnPlayerDestructPlatform(VorlixPlatform& /*platform*/) {
  if (hitParticlePool) hitParticlePool->ReturnToPoolEverything();
}

void VorlixPlayerHitParticle::OnHit() {
  Object* splash = hitParticlePool ? hitParticlePool->GetPooledObject(true) : nullptr;
  if (splash != nullptr) {
    VorlixLevelController* level = levelController.get();
    VorlixPlatform* ring = level != nullptr ? level->NextPlatform() : nullptr;
    // The parent is set before the position, so the splash ends at the ball's place plus the
    // offset whatever it hung under before.
    splash->set_parent(ring != nullptr ? &ring->object() : nullptr);
    if (Object* at = playerPosition.get()) splash->set_position(at->position() + particleOffset);
    if (ParticleSystem* p = splash->get_component<ParticleSystem>()) p->play();
  }
  if (audioSettings) {
    services::VorlixAudioController::PlaySound(audioSettings->playerHitAudioClip, services::AudioType::Sound, 0.5f);
  }
}

}  // namespace pb::tower

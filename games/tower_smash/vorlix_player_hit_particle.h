// The splash and sound of each landing of the bounce; splashes clear when a ring is smashed.
#pragma once

#include <memory>

#include "engine/core/behaviour.h"
#include "engine/gfx/particles.h"
#include "services/vorlix_audio_settings.h"
#include "services/vorlix_pool_simple.h"

namespace pb::tower {

class VorlixPlayerController;
class VorlixLevelController;
class VorlixPlatform;

class VorlixPlayerHitParticle : public Behaviour {
 public:
  Ref<VorlixPlayerController> playerController;
  Ref<VorlixLevelController> levelController;
  Ref<Object> playerPosition;
  std::shared_ptr<services::VorlixAudioSettings> audioSettings;
  const Template* hitParticleTemplate = nullptr;
  vec3 particleOffset{0.0f, -0.3f, 0.0f};
  std::unique_ptr<services::PoolSimpleComponent<ParticleSystem>> hitParticlePool;

  void on_create() override;
  void on_enable() override;
  void on_disable() override;
  void OnPlayerDestructPlatform(VorlixPlatform& platform);
  // Run at every landing of the bounce (the ball's animation event "Hit").
  void OnHit();

 private:
  EventToken token_ = 0;
  Ref<VorlixPlayerController> subscribed_to_;
};

}  // namespace pb::tower

// RaceEffects: the race's sound effects and water splashes, played from anywhere in the race scene.
#pragma once

#include <array>

#include "engine/core/behaviour.h"

namespace pb {
class AudioSource;
class ParticleSystem;
}  // namespace pb

namespace pb::slide {

enum class RaceSound { Whoosh, Splash, Hit, Win, Click, Pop };

// On the scene's "Effects" object: one source per sound, one splash emitter moved to where the
// water flies. Both are silent without a race scene.
class RaceEffects : public Behaviour {
 public:
  static inline RaceEffects* instance = nullptr;
  std::array<Ref<AudioSource>, 6> sources;
  Ref<ParticleSystem> splashes;

  void on_create() override { instance = this; }
  void on_destroy() override {
    if (instance == this) instance = nullptr;
  }
  static void play(RaceSound sound);
  static void splash(const vec3& at, int count);
};

}  // namespace pb::slide

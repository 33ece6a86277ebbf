/*
 * Routes static calls to the current instance, with the sound's enum value as the index into its
 * sources, and moves the one splash emitter before each burst.
 */
#include "games/slide_race/race_effects.h"

#include "engine/audio/audio.h"
#include "engine/gfx/particles.h"

namespace pb::slide {

void RaceEffects::play(RaceSound sound) {
  if (instance == nullptr) return;
  if (AudioSource* s = instance->sources[static_cast<std::size_t>(sound)].get()) s->play();
}

void RaceEffects::splash(const vec3& at, int count) {
  if (instance == nullptr) return;
  if (ParticleSystem* p = instance->splashes.get()) {
    p->object().set_position(at);
    p->emit(count);
  }
}

}  // namespace pb::slide

/*
 * Plays a sound through the current instance, with the enum's value indexing its sources.
 */
#include "games/slide_race/race_sounds.h"

#include "engine/audio/audio.h"

namespace pb::slide {

void RaceSounds::play(RaceSound sound) {
  if (instance == nullptr) return;
  if (AudioSource* s = instance->sources[static_cast<std::size_t>(sound)].get()) s->play();
}

}  // namespace pb::slide

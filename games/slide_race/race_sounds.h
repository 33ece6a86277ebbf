// RaceSounds: the race's sound effects, played from anywhere in the race scene.
#pragma once

#include <array>

#include "engine/core/behaviour.h"

namespace pb {
class AudioSource;
}

namespace pb::slide {

enum class RaceSound { Whoosh, Splash, Hit, Win, Click, Pop };

// One source per effect on the scene's "Sounds" object; play() is silent without one.
class RaceSounds : public Behaviour {
 public:
  static inline RaceSounds* instance = nullptr;
  std::array<Ref<AudioSource>, 6> sources;

  void on_create() override { instance = this; }
  void on_destroy() override {
    if (instance == this) instance = nullptr;
  }
  static void play(RaceSound sound);
};

}  // namespace pb::slide

// SoundBoard: the scene's few voices for the brawl's effects, so every action is heard at once.
#pragma once

#include <array>
#include <memory>

#include "engine/audio/audio.h"
#include "engine/core/behaviour.h"

namespace pb::arena {

enum class Sfx { Grab, Throw, Land, Fall, Grow, Out, Win, Count };

class SoundBoard : public Behaviour {
 public:
  static constexpr int kVoices = 6;
  void on_create() override;
  // Plays on the next free voice of the engine's board (the oldest when all are busy); nothing
  // without a board.
  static void play(Engine& engine, Sfx sound, float pitch = 1.0f, float volume = 1.0f);

 private:
  std::array<Ref<AudioSource>, kVoices> voices_{};
  int next_ = 0;
};

}  // namespace pb::arena

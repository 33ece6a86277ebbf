// The data asset of the tower-smash game's clips and its music and sound switches.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio.h"

namespace pb::services {

struct VorlixAudioSettings {
  bool isMusicEnabled = true;
  bool isAudioEnabled = true;
  std::vector<std::shared_ptr<AudioClip>> musicAudioClips;
  int shortVibration = 50;
  int longVibration = 300;
  std::shared_ptr<AudioClip> platformDestructAudioClip;
  std::shared_ptr<AudioClip> platformBounceAudioClip;
  std::shared_ptr<AudioClip> playerHitAudioClip;
  std::shared_ptr<AudioClip> gameOverAudioClip;
  std::shared_ptr<AudioClip> gameWinAudioClip;

  // The shipped asset: the generated clips of assets/audio (music/ and sfx/) in `resources`. A clip
  // that cannot be loaded stays empty, with the loader's logged error.
  [[nodiscard]] static std::shared_ptr<VorlixAudioSettings> shipped(const Resources& resources);
};

}  // namespace pb::services

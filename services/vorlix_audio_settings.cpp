// The shipped audio settings, filled from the generated clips.
#include "services/vorlix_audio_settings.h"

namespace pb::services {

std::shared_ptr<VorlixAudioSettings> VorlixAudioSettings::shipped() {
  auto s = std::make_shared<VorlixAudioSettings>();
  for (const char* name : {"audio/music/music_calm", "audio/music/music_bright", "audio/music/music_drive"}) {
    if (auto clip = AudioClip::load(name)) s->musicAudioClips.push_back(std::move(clip));
  }
  s->platformDestructAudioClip = AudioClip::load("audio/sfx/smash");
  s->platformBounceAudioClip = AudioClip::load("audio/sfx/bounce");
  s->playerHitAudioClip = AudioClip::load("audio/sfx/hit");
  s->gameOverAudioClip = AudioClip::load("audio/sfx/game_over");
  s->gameWinAudioClip = AudioClip::load("audio/sfx/win");
  return s;
}

}  // namespace pb::services

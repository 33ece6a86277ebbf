// The shipped audio settings, filled from the generated clips.
#include "services/vorlix_audio_settings.h"

namespace pb::services {

// Builds one settings object from clips in the given resources, in a single pass. Music that fails
// to load is left out, so the list holds no null entries.
std::shared_ptr<VorlixAudioSettings> VorlixAudioSettings::shipped(const Resources& resources) {
  auto s = std::make_shared<VorlixAudioSettings>();
  for (const char* name : {"audio/music/music_calm", "audio/music/music_bright", "audio/music/music_drive"}) {
    if (auto clip = AudioClip::load(resources, name)) s->musicAudioClips.push_back(std::move(clip));
  }
  // The five effects are assigned unconditionally, so a failed load leaves a null pointer in its
  // field.
  s->platformDestructAudioClip = AudioClip::load(resources, "audio/sfx/smash");
  s->platformBounceAudioClip = AudioClip::load(resources, "audio/sfx/bounce");
  s->playerHitAudioClip = AudioClip::load(resources, "audio/sfx/hit");
  s->gameOverAudioClip = AudioClip::load(resources, "audio/sfx/game_over");
  s->gameWinAudioClip = AudioClip::load(resources, "audio/sfx/win");
  return s;
}

}  // namespace pb::services

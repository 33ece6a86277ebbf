// The brawl's sound effects, from the shared generated clips.
#include "games/arena_brawl/sound_board.h"

#include "engine/core/engine.h"

namespace pb::arena {

namespace {

const std::shared_ptr<AudioClip>& clip(Sfx s) {
  static auto* clips = new std::array<std::shared_ptr<AudioClip>, static_cast<std::size_t>(Sfx::Count)>();
  static constexpr std::array<const char*, static_cast<std::size_t>(Sfx::Count)> kFiles{
      "audio/sfx/pop",  "audio/sfx/whoosh",    "audio/sfx/bounce", "audio/sfx/splash",
      "audio/sfx/coin", "audio/sfx/game_over", "audio/sfx/win"};
  auto& c = (*clips)[static_cast<std::size_t>(s)];
  if (!c) c = AudioClip::load(kFiles[static_cast<std::size_t>(s)]);
  return c;
}

}  // namespace

void SoundBoard::on_create() {
  instance = this;
  for (int i = 0; i < static_cast<int>(Sfx::Count); ++i) (void)clip(static_cast<Sfx>(i));
  for (Ref<AudioSource>& v : voices_) v = object().add_component<AudioSource>();
}

void SoundBoard::on_destroy() {
  if (instance == this) instance = nullptr;
}

void SoundBoard::play(Sfx sound, float pitch, float volume) {
  SoundBoard* b = instance;
  if (!b || !b->active_and_enabled()) return;
  AudioSource* v = b->voices_[static_cast<std::size_t>(b->next_)].get();
  for (int k = 0; k < kVoices; ++k) {
    AudioSource* candidate = b->voices_[static_cast<std::size_t>((b->next_ + k) % kVoices)].get();
    if (candidate && !candidate->is_playing()) {
      v = candidate;
      break;
    }
  }
  b->next_ = (b->next_ + 1) % kVoices;
  if (!v) return;
  v->set_clip(clip(sound));
  v->set_pitch(pitch);
  v->set_volume(volume);
  v->play();
}

}  // namespace pb::arena

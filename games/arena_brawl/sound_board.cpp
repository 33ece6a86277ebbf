// The brawl's sound effects, from the shared generated clips.
#include "games/arena_brawl/sound_board.h"

#include "engine/core/engine.h"

namespace pb::arena {

namespace {

// Plays short effects through a fixed set of voices, found through the engine's cache so that
// callers need no board at hand. on_create registers the board, loads the clips and adds the
// voices; until then, or while the board is inactive, play does nothing. Paths are picked by the
// number of the Sfx value, so this list must keep that enum's order.
constexpr std::array<const char*, static_cast<std::size_t>(Sfx::Count)> kFiles{
    "audio/sfx/pop",  "audio/sfx/whoosh",    "audio/sfx/bounce", "audio/sfx/splash",
    "audio/sfx/coin", "audio/sfx/game_over", "audio/sfx/win"};

// The scene's board and the clips it plays, one set per engine.
struct Board {
  Ref<SoundBoard> board;
  std::array<std::shared_ptr<AudioClip>, static_cast<std::size_t>(Sfx::Count)> clips{};
};

}  // namespace

void SoundBoard::on_create() {
  Board& b = engine().cache<Board>();
  // The latest board created takes over from any earlier one.
  b.board = this;
  for (std::size_t i = 0; i < kFiles.size(); ++i) {
    // Clips stay in the cache when a board goes, so a later board loads only those still missing.
    if (!b.clips[i]) b.clips[i] = AudioClip::load(engine().resources(), kFiles[i]);
  }
  for (Ref<AudioSource>& v : voices_) v = object().add_component<AudioSource>();
}

void SoundBoard::play(Engine& engine, Sfx sound, float pitch, float volume) {
  const Board* board = engine.find_cache<Board>();
  SoundBoard* b = board ? board->board.get() : nullptr;
  if (!b || !b->active_and_enabled()) return;
  // The fallback when every voice is busy: the sound playing on this one is cut off.
  AudioSource* v = b->voices_[static_cast<std::size_t>(b->next_)].get();
  for (int k = 0; k < kVoices; ++k) {
    AudioSource* candidate = b->voices_[static_cast<std::size_t>((b->next_ + k) % kVoices)].get();
    if (candidate && !candidate->is_playing()) {
      v = candidate;
      break;
    }
  }
  // Moves on by one whichever voice was taken, so the voice to cut changes from call to call.
  b->next_ = (b->next_ + 1) % kVoices;
  if (!v) return;
  v->set_clip(board->clips[static_cast<std::size_t>(sound)]);
  v->set_pitch(pitch);
  v->set_volume(volume);
  v->play();
}

}  // namespace pb::arena

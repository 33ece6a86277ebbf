// Clip decoding, the sources' logical play state, the listener and the audio system's frame work.
#include "engine/audio/audio.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "engine/audio/backend.h"
#include "engine/core/log.h"

namespace pb {

// ---------------------------------------------------------------- clips

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int frequency)
    : name_(std::move(name)), samples_(std::move(samples)), channels_(channels), frequency_(frequency) {}

namespace {

// The largest sample data a clip may hold: minutes of CD-quality sound, far more than any effect or
// music loop, and a bound on what a damaged header can make the loader allocate.
constexpr std::uint64_t kMaxClipBytes = 64ull << 20;

// Builds the value byte by byte, so neither the host's byte order nor the pointer's alignment
// matters: 10 27 00 00 gives 10000. Each byte is widened before its shift because a top byte of
// 0x80 or more would not fit a signed int.
std::uint32_t little_u32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// SDL allocates what the data chunk's header claims before reading it, so the claim is checked
// against the bytes that are there first. Empty when the chunks are sound.
std::string check_wav_chunks(const unsigned char* p, std::size_t size) {
  // The size test comes first: it keeps both compares inside the buffer and makes size - at below
  // start from a value that can't wrap, since at begins at 12.
  if (size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) {
    return "not a readable WAV: no RIFF WAVE header";
  }
  std::size_t at = 12;
  // Walks the chunk list, where each chunk is a 4-byte id, a 4-byte length and the payload. at
  // never passes size, so the unsigned subtraction stays valid, and fewer than 8 bytes left means
  // no further header fits.
  while (size - at >= 8) {
    const std::uint64_t length = little_u32(p + at + 4);
    const bool data = std::memcmp(p + at, "data", 4) == 0;
    at += 8;
    if (data) {
      if (length > size - at) {
        return fmt::format("the data chunk claims {} bytes but the file holds {}", length, size - at);
      }
      if (length > kMaxClipBytes) {
        return fmt::format("{} bytes of samples, more than the {} MiB a clip may hold", length, kMaxClipBytes >> 20);
      }
      return {};
    }
    // RIFF pads odd payloads to an even size, so a 5-byte chunk takes 6 bytes in the file. The sum
    // is 64-bit, so even the largest 32-bit length can't wrap here and slip under the test.
    if (length + (length & 1) > size - at) break;  // a cut-short chunk before the data: SDL says what it misses
    at += static_cast<std::size_t>(length + (length & 1));
  }
  return {};
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::from_wav_bytes(const void* data, std::size_t size, std::string name,
                                                     std::string* error) {
  auto fail = [&](std::string why) -> std::shared_ptr<AudioClip> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (!data || size == 0) return fail("empty WAV data");
  // SDL_RWFromConstMem takes its size as an int, so a larger buffer has to be turned away before
  // the cast.
  if (size > static_cast<std::size_t>(INT_MAX)) return fail("a WAV file larger than 2 GiB");
  if (std::string why = check_wav_chunks(static_cast<const unsigned char*>(data), size); !why.empty()) {
    return fail(why);
  }
  // SDL reads straight from the caller's memory without copying it, so data must stay valid until
  // the load below returns.
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (!rw) return fail(SDL_GetError());
  SDL_AudioSpec wav_format{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  // The 1 hands rw to SDL, which closes it on success and on failure alike, so no path here frees
  // it.
  if (!SDL_LoadWAV_RW(rw, 1, &wav_format, &buffer, &length))
    return fail(std::string("not a readable WAV: ") + SDL_GetError());
  std::vector<std::int16_t> samples;
  if (length == 0) {
    // An empty data chunk: a clip of no samples (SDL may give no buffer at all for it).
  } else if (wav_format.format == AUDIO_S16SYS) {
    // Samples already in native 16-bit order are copied as they are. The halving drops a trailing
    // odd byte: 5 bytes give 2 samples.
    samples.resize(length / 2);
    if (!samples.empty()) std::memcpy(samples.data(), buffer, samples.size() * 2);
  } else {
    // Other formats change only their sample type; channels and rate are passed the same on both
    // sides, so no resampling or mixing happens.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav_format.format, wav_format.channels, wav_format.freq, AUDIO_S16SYS,
                          wav_format.channels, wav_format.freq) < 0) {
      SDL_FreeWAV(buffer);
      return fail(std::string("unsupported WAV format: ") + SDL_GetError());
    }
    // SDL converts in place and may need more room than the input while it works, so the buffer is
    // len_mult times the source size. The max keeps it from shrinking to nothing.
    std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(work.data(), buffer, length);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (SDL_ConvertAudio(&cvt) < 0) {
      SDL_FreeWAV(buffer);
      return fail(std::string("WAV conversion failed: ") + SDL_GetError());
    }
    // len_cvt is the converted size in bytes, not the size of the work buffer: 1000 bytes of 8-bit
    // sound become 2000 bytes, hence 1000 samples.
    samples.resize(static_cast<std::size_t>(cvt.len_cvt) / 2);
    // Less than one converted sample leaves nothing to copy (and no buffer to copy into).
    if (!samples.empty()) std::memcpy(samples.data(), work.data(), samples.size() * 2);
  }
  SDL_FreeWAV(buffer);
  if (wav_format.channels == 0 || wav_format.freq <= 0) return fail("WAV without channels or sample rate");
  return std::make_shared<AudioClip>(std::move(name), std::move(samples), wav_format.channels, wav_format.freq);
}

std::shared_ptr<AudioClip> AudioClip::from_wav_file(const std::filesystem::path& file, std::string name,
                                                    std::string* error) {
  std::error_code ec;
  // The error_code overload reports a failed lookup as false instead of throwing, and a directory
  // is refused here too.
  if (!std::filesystem::is_regular_file(file, ec)) {
    if (error) *error = "no such file: " + file.string();
    return nullptr;
  }
  auto bytes = Resources::read_file(file);
  if (!bytes) {
    if (error) *error = "cannot read " + file.string();
    return nullptr;
  }
  // The reason is collected locally, so it can be prefixed with the file's path and a null error
  // pointer needs no special case.
  std::string why;
  auto clip = from_wav_bytes(bytes->data(), bytes->size(), std::move(name), &why);
  if (!clip && error) *error = file.string() + ": " + why;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::load(const Resources& resources, std::string_view path) {
  auto file = resources.find(path, {".wav"});
  if (!file) {
    Log::error("[Audio] no audio clip \"{}\" in {}", path, resources.assets_dir().string());
    return nullptr;
  }
  std::string error;
  auto clip = from_wav_file(*file, file->stem().string(), &error);
  if (!clip) Log::error("[Audio] audio clip \"{}\": {}", path, error);
  return clip;
}

std::vector<std::shared_ptr<AudioClip>> AudioClip::load_all(const Resources& resources, std::string_view folder) {
  std::vector<std::shared_ptr<AudioClip>> out;
  // A file that fails to decode is logged and skipped, so the result can be shorter than the
  // folder's list and never holds a null clip.
  for (const auto& file : Resources::list(resources.assets_dir() / std::string(folder), "*.wav")) {
    std::string error;
    if (auto clip = from_wav_file(file, file.stem().string(), &error))
      out.push_back(std::move(clip));
    else
      Log::error("[Audio] audio clip in \"{}\": {}", folder, error);
  }
  return out;
}

// ---------------------------------------------------------------- sources

void AudioSource::set_clip(std::shared_ptr<const AudioClip> clip) {
  // A playing source given another clip stays playing, from the start of the new one; only a null
  // clip ends playback. The serial goes up in either case.
  clip_ = std::move(clip);
  if (!clip_) {
    playing_ = false;
    paused_ = false;
  }
  time_ = 0.0;
  ++play_serial_;
}

void AudioSource::set_volume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }
void AudioSource::set_pitch(float pitch) { pitch_ = std::clamp(pitch, 0.0f, 3.0f); }
void AudioSource::set_spatial_blend(float blend) { spatial_blend_ = std::clamp(blend, 0.0f, 1.0f); }

void AudioSource::play() {
  if (!active_and_enabled()) {
    Log::warning("[Audio] play on a disabled audio source of \"{}\"", object().name());
    return;
  }
  time_ = 0.0;
  paused_ = false;
  // A clip without samples has length 0 and counts as nothing to play. The serial and the play
  // count below still go up in that case, but not when the call was refused above.
  playing_ = clip_ != nullptr && clip_->length() > 0.0f;
  ++play_serial_;
  ++play_count_;
}

void AudioSource::stop() {
  playing_ = false;
  paused_ = false;
  time_ = 0.0;
}

void AudioSource::pause() {
  if (playing_) paused_ = true;
}

void AudioSource::unpause() { paused_ = false; }

void AudioSource::set_time(float seconds) {
  const double length = clip_ ? clip_->length() : 0.0;
  // Seeking changes neither playing_ nor paused_. A playing source set exactly to the clip's end
  // finishes, or wraps to 0 if it loops, on its next advance.
  time_ = std::clamp(static_cast<double>(seconds), 0.0, length);
  ++play_serial_;
}

void AudioSource::advance(float dt) {
  if (!playing_ || paused_ || !clip_) return;
  const double length = clip_->length();
  // Pitch scales the step: at pitch 2 a 0.016 s frame moves the position by 0.032 s.
  time_ += static_cast<double>(dt) * pitch_;
  if (time_ < length) return;
  if (loop_ && length > 0.0) {
    // Keeps the overshoot so loops don't drift: with a 1.5 s clip, 1.512 becomes 0.012. A step
    // longer than several loops still lands in range. play_serial_ is left alone, as a wrap is
    // neither a start nor a seek.
    time_ = std::fmod(time_, length);
  } else {
    playing_ = false;
    time_ = 0.0;
  }
}

void AudioSource::on_enable() {
  // Registers before autoplay starts, so the system already knows the source when it begins to
  // play.
  if (Engine* e = object().engine()) AudioSystem::of(*e).add(*this);
  if (autoplay_ && clip_) play();
}

void AudioSource::on_disable() {
  stop();
  if (Engine* e = object().engine()) {
    // Looks the system up with system() rather than of(), which would add a new one just to remove
    // a source from it.
    if (auto* sys = e->system<AudioSystem>()) sys->remove(*this);
  }
}

void AudioSource::describe(DumpFields& out) const {
  if (clip_) out.add("clip", clip_->name());
  out.add("playing", is_playing() ? "true" : "false");
  // How often it was started, so a whole play can count its sounds (a click, a hit) from the dump.
  out.add("plays", std::to_string(play_count_));
}

void AudioEar::on_enable() {
  // Appended at the back, which is where frame_pass takes its listener from. When the newest one
  // is disabled, the one enabled before it takes over again.
  if (Engine* e = object().engine()) AudioSystem::of(*e).listeners_.emplace_back(this);
}

void AudioEar::on_disable() {
  if (Engine* e = object().engine()) {
    if (auto* sys = e->system<AudioSystem>()) {
      std::erase_if(sys->listeners_, [this](const Ref<AudioEar>& l) { return !l || l.get() == this; });
    }
  }
}

// ---------------------------------------------------------------- system

AudioSystem::AudioSystem(AudioSystemOptions options) {
  if (options.open_device) {
    std::string error;
    backend_ = make_openal_backend(options.device_name, error);
    if (!backend_) Log::info("[Audio] no sound device ({}): sound is silent, playback state is kept", error);
  }
  // From here on backend_ is never null, so the other methods use it without a check.
  if (!backend_) backend_ = make_null_audio_backend();
  sources_.reserve(64);
}

AudioSystem::~AudioSystem() {
  for (AudioSource* s : sources_) {
    // Sources may outlive the system, and their voice numbers mean nothing once its backend is
    // gone.
    if (s) s->voice = -1;
  }
}

AudioSystem& AudioSystem::of(Engine& engine) {
  if (auto* s = engine.system<AudioSystem>()) return *s;
  // Uses the default options, so a system created on demand has the null backend and makes no
  // sound.
  return engine.add_system<AudioSystem>();
}

std::string_view AudioSystem::backend_name() const { return backend_->name(); }

void AudioSystem::add(AudioSource& s) {
  if (std::find(sources_.begin(), sources_.end(), &s) != sources_.end()) return;
  sources_.push_back(&s);
}

void AudioSystem::remove(AudioSource& s) {
  auto it = std::find(sources_.begin(), sources_.end(), &s);
  if (it == sources_.end()) return;
  // The backend lets go of the voice while the source is still alive and before its pointer leaves
  // the list.
  backend_->release(s);
  // During frame_pass the slot is only cleared, because erasing would shift later sources under
  // the running index and one would be skipped. frame_pass compacts the list afterwards.
  if (walking_) {
    *it = nullptr;
    holes_ = true;
  } else {
    sources_.erase(it);
  }
}

std::size_t AudioSystem::source_count() const {
  return static_cast<std::size_t>(
      std::count_if(sources_.begin(), sources_.end(), [](AudioSource* s) { return s != nullptr; }));
}

std::shared_ptr<AudioClipRequest> AudioSystem::load_clip_async(std::string_view url) {
  auto request = std::make_shared<AudioClipRequest>();
  request->url_ = std::string(url);
  // complete_requests compares this with the current frame: a request made in frame 10 is passed
  // over while the count is 10 and loaded once it reads 11.
  request->requested_frame_ = engine().time().frame_count();
  requests_.push_back(request);
  return request;
}

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The local path of a "file://" address ("file:///abs/path" or "file:///abs%20path"); false
// for any other scheme or a malformed escape.
bool file_url_path(std::string_view url, std::string& path, std::string& error) {
  constexpr std::string_view scheme = "file://";
  if (url.substr(0, scheme.size()) != scheme) {
    error = "unsupported address (only file:// is read): " + std::string(url);
    return false;
  }
  std::string_view rest = url.substr(scheme.size());
  if (rest.substr(0, 10) == "localhost/") rest.remove_prefix(9);
  path.clear();
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '%') {
      // Both digits must lie inside the string, otherwise they count as invalid. "%20" gives 2 *
      // 16 + 0 = 32, a space; i then skips the two digits and the loop steps past the last.
      const int hi = i + 2 < rest.size() ? hex_value(rest[i + 1]) : -1;
      const int lo = i + 2 < rest.size() ? hex_value(rest[i + 2]) : -1;
      if (hi < 0 || lo < 0) {
        error = "malformed escape in address: " + std::string(url);
        return false;
      }
      path.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else {
      path.push_back(rest[i]);
    }
  }
  if (path.empty()) {
    error = "address names no file: " + std::string(url);
    return false;
  }
  return true;
}

}  // namespace

void AudioSystem::complete_requests(std::uint64_t frame) {
  if (requests_.empty()) return;
  // Requests made this frame complete next frame, so a caller never sees done() flip inside the
  // call that asked.
  for (auto& r : requests_) {
    // The load below runs synchronously within the frame pass, so a large file lengthens that
    // frame.
    if (r->done_ || r->requested_frame_ >= frame) continue;
    std::string path;
    std::string error;
    if (file_url_path(r->url_, path, error)) {
      const std::filesystem::path file(path);
      r->clip_ = AudioClip::from_wav_file(file, file.stem().string(), &error);
    }
    // is_error() tests for a non-empty text, so a missing clip must leave some message or the
    // request would look successful.
    if (!r->clip_) r->error_ = error.empty() ? "cannot load " + r->url_ : error;
    r->done_ = true;
  }
  // A use count of 1 means only this list still holds the request: the caller dropped it, so there
  // is nobody left to deliver to.
  std::erase_if(requests_, [](const std::shared_ptr<AudioClipRequest>& r) { return r->done_ || r.use_count() == 1; });
}

void AudioSystem::frame_pass(float /*scaled_dt*/, float unscaled_dt) {
  complete_requests(engine().time().frame_count());

  // Used when no listener is left: the origin, looking down -z with y up.
  vec3 position(0.0f), forward(0.0f, 0.0f, -1.0f), up(0.0f, 1.0f, 0.0f);
  std::erase_if(listeners_, [](const Ref<AudioEar>& l) { return !l; });
  if (!listeners_.empty()) {
    const Object& o = listeners_.back()->object();
    position = o.position();
    forward = o.forward();
    up = o.up();
  }
  backend_->set_listener(position, forward, up);

  walking_ = true;
  const float dt = paused_ ? 0.0f : unscaled_dt;
  // The count is taken once and the list is indexed, not iterated: a source added during the walk
  // may reallocate the vector, and it is first advanced next frame.
  const std::size_t n = sources_.size();
  for (std::size_t i = 0; i < n; ++i) {
    AudioSource* s = sources_[i];
    if (!s) continue;
    s->advance(dt);
    // Synced after advancing, so the backend sees this frame's position and a play that has just
    // ended. It also runs while paused, with dt 0.
    backend_->sync(*s, s->object().position());
  }
  walking_ = false;
  if (holes_) {
    std::erase(sources_, nullptr);
    holes_ = false;
  }
}

void AudioSystem::on_pause(bool paused) {
  // Stops the logical clock and the device together; holding only one would let the play positions
  // and the heard sound drift apart.
  paused_ = paused;
  backend_->pause_device(paused);
}

// ---------------------------------------------------------------- null backend

namespace {
class NullBackend final : public AudioBackend {
 public:
  std::string_view name() const override { return "null"; }
  void sync(AudioSource&, const vec3&) override {}
  // Keeps the rule that a released source has no voice, the one duty left when there is no device.
  void release(AudioSource& s) override { s.voice = -1; }
  void set_listener(const vec3&, const vec3&, const vec3&) override {}
  void pause_device(bool) override {}
};
}  // namespace

std::unique_ptr<AudioBackend> make_null_audio_backend() { return std::make_unique<NullBackend>(); }

}  // namespace pb

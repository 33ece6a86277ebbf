// The OpenAL Soft backend: one AL source per playing AudioSource, one AL buffer per clip in use.
#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#else
// A browser's OpenAL has no extensions header, and no device pause: the pointers stay empty there.
using LPALCDEVICEPAUSESOFT = void (*)(ALCdevice*);
using LPALCDEVICERESUMESOFT = void (*)(ALCdevice*);
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/audio/backend.h"
#include "engine/core/log.h"

namespace pb {
namespace {

class OpenAlBackend final : public AudioBackend {
 public:
  OpenAlBackend(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
    voices_.reserve(32);
    buffers_.reserve(32);
    if (alcIsExtensionPresent(device_, "ALC_SOFT_pause_device")) {
      pause_ = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device_, "alcDevicePauseSOFT"));
      resume_ = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(device_, "alcDeviceResumeSOFT"));
    }
  }

  ~OpenAlBackend() override {
    for (Voice& v : voices_) {
      if (v.source) alDeleteSources(1, &v.source);
    }
    for (Buffer& b : buffers_) alDeleteBuffers(1, &b.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  std::string_view name() const override { return "openal"; }

  void sync(AudioSource& s, const vec3& position) override {
    const bool active = s.is_playing() || s.is_paused();
    if (!active) {
      if (s.voice >= 0) stop_voice(voices_[static_cast<std::size_t>(s.voice)]);
      return;
    }
    if (s.voice < 0 && !allocate(s)) return;
    Voice& v = voices_[static_cast<std::size_t>(s.voice)];
    if (!v.started || v.serial != s.play_serial() || v.clip != s.clip().get()) {
      alSourceStop(v.source);
      const ALuint buffer = buffer_for(s.clip());
      if (!buffer) return;
      alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
      alSourcef(v.source, AL_SEC_OFFSET, s.time());
      v.clip = s.clip().get();
      v.serial = s.play_serial();
      v.started = true;
      v.paused = false;
      alSourcePlay(v.source);
    }
    if (s.is_paused() != v.paused) {
      v.paused = s.is_paused();
      if (v.paused)
        alSourcePause(v.source);
      else
        alSourcePlay(v.source);
    }
    const float gain = s.effective_volume();
    if (gain != v.gain) alSourcef(v.source, AL_GAIN, v.gain = gain);
    const float pitch = std::max(s.pitch(), 0.01f);
    if (pitch != v.pitch) alSourcef(v.source, AL_PITCH, v.pitch = pitch);
    if (s.loop() != v.loop) alSourcei(v.source, AL_LOOPING, (v.loop = s.loop()) ? AL_TRUE : AL_FALSE);
    // A two-dimensional source sits on the listener; any spatial blend places it in the world.
    const bool spatial = s.spatial_blend() > 0.0f;
    if (spatial != v.spatial) {
      v.spatial = spatial;
      alSourcei(v.source, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
      if (!spatial) alSource3f(v.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    }
    if (spatial) alSource3f(v.source, AL_POSITION, position.x, position.y, position.z);
  }

  void release(AudioSource& s) override {
    if (s.voice < 0) return;
    Voice& v = voices_[static_cast<std::size_t>(s.voice)];
    stop_voice(v);
    v.in_use = false;
    s.voice = -1;
  }

  void set_listener(const vec3& p, const vec3& f, const vec3& u) override {
    alListener3f(AL_POSITION, p.x, p.y, p.z);
    const ALfloat orientation[6] = {f.x, f.y, f.z, u.x, u.y, u.z};
    alListenerfv(AL_ORIENTATION, orientation);
  }

  void pause_device(bool paused) override {
    if (paused && pause_)
      pause_(device_);
    else if (!paused && resume_)
      resume_(device_);
    else if (!pause_) {
      // Without the extension the voices themselves are paused and resumed.
      for (Voice& v : voices_) {
        if (!v.in_use || !v.started) continue;
        if (paused)
          alSourcePause(v.source);
        else if (!v.paused)
          alSourcePlay(v.source);
      }
    }
  }

 private:
  struct Voice {
    ALuint source = 0;
    bool in_use = false;
    bool started = false;
    bool paused = false;
    const AudioClip* clip = nullptr;
    std::uint32_t serial = 0;
    float gain = -1.0f;
    float pitch = -1.0f;
    bool loop = false;
    bool spatial = true;  // differs from every new source's first state, so the first sync sets it
  };
  struct Buffer {
    std::weak_ptr<const AudioClip> clip;
    ALuint id = 0;
  };

  static void stop_voice(Voice& v) {
    if (v.started) {
      alSourceStop(v.source);
      alSourcei(v.source, AL_BUFFER, 0);
    }
    v.started = false;
    v.paused = false;
    v.clip = nullptr;
  }

  bool allocate(AudioSource& s) {
    for (std::size_t i = 0; i < voices_.size(); ++i) {
      if (!voices_[i].in_use) {
        voices_[i].in_use = true;
        s.voice = static_cast<int>(i);
        return true;
      }
    }
    Voice v;
    alGetError();
    alGenSources(1, &v.source);
    if (alGetError() != AL_NO_ERROR) return false;  // out of voices: this source stays silent
    v.in_use = true;
    voices_.push_back(v);
    s.voice = static_cast<int>(voices_.size()) - 1;
    return true;
  }

  ALuint buffer_for(const std::shared_ptr<const AudioClip>& clip) {
    if (!clip) return 0;
    // Buffers of clips nobody holds any more are freed here, when a play needs a buffer anyway.
    for (std::size_t i = 0; i < buffers_.size();) {
      if (buffers_[i].clip.expired() && !in_use(buffers_[i].id)) {
        alDeleteBuffers(1, &buffers_[i].id);
        buffers_.erase(buffers_.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        if (buffers_[i].clip.lock() == clip) return buffers_[i].id;
        ++i;
      }
    }
    Buffer b{clip, 0};
    alGetError();
    alGenBuffers(1, &b.id);
    const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(b.id, format, clip->samples().data(),
                 static_cast<ALsizei>(clip->samples().size() * sizeof(std::int16_t)), clip->frequency());
    if (alGetError() != AL_NO_ERROR || clip->channels() > 2) {
      Log::error("[Audio] clip \"{}\" cannot be played ({} channels)", clip->name(), clip->channels());
      alDeleteBuffers(1, &b.id);
      return 0;
    }
    buffers_.push_back(b);
    return b.id;
  }

  bool in_use(ALuint buffer) const {
    for (const Voice& v : voices_) {
      if (!v.started) continue;
      ALint bound = 0;
      alGetSourcei(v.source, AL_BUFFER, &bound);
      if (static_cast<ALuint>(bound) == buffer) return true;
    }
    return false;
  }

  ALCdevice* device_;
  ALCcontext* context_;
  LPALCDEVICEPAUSESOFT pause_ = nullptr;
  LPALCDEVICERESUMESOFT resume_ = nullptr;
  std::vector<Voice> voices_;
  std::vector<Buffer> buffers_;
};

}  // namespace

std::unique_ptr<AudioBackend> make_openal_backend(const std::string& device_name, std::string& error) {
  // OpenAL Soft reports every backend it fails to open on stderr; the one line the system logs
  // says all that matters. A log level set by the user is kept.
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  // Without /dev/snd the ALSA backend can only fail, and libasound prints its failure on stderr
  // itself; leave it out unless the user chose the drivers.
  std::error_code ec;
  if (!std::filesystem::exists("/dev/snd", ec)) setenv("ALSOFT_DRIVERS", "-alsa", 0);
  ALCdevice* device = alcOpenDevice(device_name.empty() ? nullptr : device_name.c_str());
  if (!device) {
    error = device_name.empty() ? "the default device did not open" : "device \"" + device_name + "\" did not open";
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    error = "no audio context on the device";
    return nullptr;
  }
  return std::make_unique<OpenAlBackend>(device, context);
}

}  // namespace pb

// The audio backends' interface (internal to the audio module): the OpenAL device and the null one.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio.h"

namespace pb {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  [[nodiscard]] virtual std::string_view name() const = 0;
  // Brings the source's voice in line with its logical state; called once a frame per source.
  virtual void sync(AudioSource& source, const vec3& world_position) = 0;
  // The source is going away: its voice is released.
  virtual void release(AudioSource& source) = 0;
  virtual void set_listener(const vec3& position, const vec3& forward, const vec3& up) = 0;
  virtual void pause_device(bool paused) = 0;
};

std::unique_ptr<AudioBackend> make_null_audio_backend();
// nullptr (and `error` set) when no device opens.
std::unique_ptr<AudioBackend> make_openal_backend(const std::string& device_name, std::string& error);

}  // namespace pb

// Audio clips (16-bit PCM from WAV), audio sources with their own logical play state, the listener and the system.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace pb {

// Decoded sound: interleaved signed 16-bit samples. Shared (shared_ptr) by every source that plays it.
class AudioClip {
 public:
  AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int frequency);

  // A WAV resource by path inside the assets without its extension; nullptr and a logged error when
  // it is missing or not a readable WAV. The clip is named after the file.
  [[nodiscard]] static std::shared_ptr<AudioClip> load(const Resources& resources, std::string_view path);
  // Every WAV directly in an assets folder, sorted by name; empty (no error) for an empty folder.
  [[nodiscard]] static std::vector<std::shared_ptr<AudioClip>> load_all(const Resources& resources,
                                                                        std::string_view folder);
  // Decodes a WAV file (any format SDL reads; converted to 16-bit keeping channels and rate).
  // nullptr with `error` filled when it cannot.
  [[nodiscard]] static std::shared_ptr<AudioClip> from_wav_file(const std::filesystem::path& file, std::string name,
                                                                std::string* error = nullptr);
  [[nodiscard]] static std::shared_ptr<AudioClip> from_wav_bytes(const void* data, std::size_t size, std::string name,
                                                                 std::string* error = nullptr);

  [[nodiscard]] const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  [[nodiscard]] int channels() const { return channels_; }
  [[nodiscard]] int frequency() const { return frequency_; }
  [[nodiscard]] std::size_t sample_frames() const {
    return channels_ > 0 ? samples_.size() / static_cast<std::size_t>(channels_) : 0;
  }
  // Seconds at pitch 1.
  [[nodiscard]] float length() const {
    return frequency_ > 0 ? static_cast<float>(sample_frames()) / static_cast<float>(frequency_) : 0.0f;
  }
  [[nodiscard]] const std::vector<std::int16_t>& samples() const { return samples_; }

 private:
  std::string name_;
  std::vector<std::int16_t> samples_;
  int channels_;
  int frequency_;
};

// A clip requested from a "file://" address. Filled by the audio system on a later frame; the
// caller polls done() once a frame (main thread only: nothing here needs a lock).
class AudioClipRequest {
 public:
  [[nodiscard]] const std::string& url() const { return url_; }
  [[nodiscard]] bool done() const { return done_; }
  // The address could not be read (bad scheme, missing file, not a WAV): error() says why.
  [[nodiscard]] bool is_error() const { return !error_.empty(); }
  [[nodiscard]] const std::string& error() const { return error_; }
  // The loaded clip once done without error; nullptr otherwise.
  [[nodiscard]] const std::shared_ptr<AudioClip>& clip() const { return clip_; }

 private:
  friend class AudioSystem;
  std::string url_;
  std::uint64_t requested_frame_ = 0;
  bool done_ = false;
  std::string error_;
  std::shared_ptr<AudioClip> clip_;
};

// A voice on an object. Its play state is logical and owned here: the play position advances by
// the frame's unscaled time times the pitch (sound plays in wall-clock time, whatever the game's
// time scale), so a non-looping play ends after length / pitch seconds whether or not a device
// exists; the device backend only mirrors this state. Playback is held while the engine is paused.
class AudioSource : public Component {
 public:
  AudioSource() = default;

  void set_clip(std::shared_ptr<const AudioClip> clip);
  [[nodiscard]] const std::shared_ptr<const AudioClip>& clip() const { return clip_; }

  // 0..1 (clamped).
  void set_volume(float volume);
  [[nodiscard]] float volume() const { return volume_; }
  // 0..3 (clamped); 0 holds the play position where it is.
  void set_pitch(float pitch);
  [[nodiscard]] float pitch() const { return pitch_; }
  void set_loop(bool loop) { loop_ = loop; }
  [[nodiscard]] bool loop() const { return loop_; }
  // 0 fully two-dimensional (heard at the listener), 1 fully positioned at this object (clamped).
  void set_spatial_blend(float blend);
  [[nodiscard]] float spatial_blend() const { return spatial_blend_; }
  // A muted source keeps playing (its position advances) but is silent.
  void set_mute(bool mute) { mute_ = mute; }
  [[nodiscard]] bool mute() const { return mute_; }
  // Plays when the source is enabled (at creation with its scene, or later).
  void set_autoplay(bool on) { autoplay_ = on; }
  [[nodiscard]] bool autoplay() const { return autoplay_; }
  // The mixer group the output goes to; empty is the master output. Kept for the games' data;
  // every group reaches the same device.
  void set_output_group(std::string group) { output_group_ = std::move(group); }
  [[nodiscard]] const std::string& output_group() const { return output_group_; }

  // What is heard: volume, or 0 when muted.
  [[nodiscard]] float effective_volume() const { return mute_ ? 0.0f : volume_; }

  // From the start. Without a clip nothing plays (is_playing stays false). On a disabled source
  // or an inactive object: a logged warning, nothing plays.
  void play();
  // Back to the start, not playing.
  void stop();
  // Holds the position; play() after pause() restarts, unpause() resumes.
  void pause();
  void unpause();
  [[nodiscard]] bool is_playing() const { return playing_ && !paused_; }
  [[nodiscard]] bool is_paused() const { return paused_; }
  // Play position in seconds of the clip.
  [[nodiscard]] float time() const { return static_cast<float>(time_); }
  void set_time(float seconds);

  // Advances the logical position by dt seconds of wall time. The system calls it once a frame.
  void advance(float dt);

  void on_enable() override;
  void on_disable() override;
  void describe(DumpFields& out) const override;

  // The backend's voice for this source, -1 while none (the backend's bookkeeping).
  int voice = -1;
  // Counts starts and seeks, so the backend sees a restart even within one frame.
  [[nodiscard]] std::uint32_t play_serial() const { return play_serial_; }
  // How often play() started it (a whole run's count of a sound, for its dump).
  [[nodiscard]] std::uint32_t play_count() const { return play_count_; }

 private:
  std::shared_ptr<const AudioClip> clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  float spatial_blend_ = 0.0f;
  bool mute_ = false;
  bool autoplay_ = false;
  std::string output_group_;
  bool playing_ = false;
  bool paused_ = false;
  double time_ = 0.0;
  std::uint32_t play_serial_ = 0;
  std::uint32_t play_count_ = 0;
};

// Where the ears are: the most recently enabled listener wins; without one the listener sits at
// the origin looking down -z.
class AudioEar : public Component {
 public:
  void on_enable() override;
  void on_disable() override;
};

struct AudioSystemOptions {
  // false: the null backend, silently (the headless host). true: try the device, and fall back
  // to the null backend with one logged line when it does not open.
  bool open_device = true;
  // The device to open; empty is the system default.
  std::string device_name;
};

class AudioBackend;

// Advances every enabled source in the frame pass (after delayed calls and routines, so a play
// started in on_frame counts from this frame), mirrors them to the backend, completes pending
// clip requests and moves the listener. Pauses the device while the engine is paused.
class AudioSystem : public System {
 public:
  explicit AudioSystem(AudioSystemOptions options = {.open_device = false, .device_name = {}});
  ~AudioSystem() override;

  // The engine's audio system; one with the null backend is added when the engine has none.
  [[nodiscard]] static AudioSystem& of(Engine& engine);

  void frame_pass(float scaled_dt, float unscaled_dt) override;
  void on_pause(bool paused) override;

  // "openal" or "null".
  [[nodiscard]] std::string_view backend_name() const;
  [[nodiscard]] std::shared_ptr<AudioClipRequest> load_clip_async(std::string_view url);
  [[nodiscard]] std::size_t source_count() const;
  [[nodiscard]] bool device_paused() const { return paused_; }

 private:
  friend class AudioSource;
  friend class AudioEar;
  void add(AudioSource& s);
  void remove(AudioSource& s);
  void complete_requests(std::uint64_t frame);

  std::unique_ptr<AudioBackend> backend_;
  std::vector<AudioSource*> sources_;
  std::vector<Ref<AudioEar>> listeners_;
  std::vector<std::shared_ptr<AudioClipRequest>> requests_;
  bool walking_ = false;
  bool holes_ = false;
  bool paused_ = false;
};

}  // namespace pb

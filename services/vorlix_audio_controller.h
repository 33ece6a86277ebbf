// The tower-smash game's music and sound plays over a growing set of sources on one object.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/behaviour.h"
#include "services/vorlix_audio_case.h"
#include "services/vorlix_audio_case_custom.h"
#include "services/vorlix_audio_settings.h"

namespace pb::services {

class VorlixSceneLoader;

// Needs the scene loader registered first: at creation it subscribes ReleaseStreams to the
// loader's announcement of a switch, which stops every play before the old scene goes.
class VorlixAudioController : public Behaviour {
 public:
  static inline VorlixAudioController* instance = nullptr;
  static constexpr int AUDIO_SOURCES_AMOUNT = 4;

  std::shared_ptr<VorlixAudioSettings> audioSettings;
  std::vector<Ref<AudioSource>> audioSources;
  std::vector<Ref<AudioSource>> activeSounds;
  std::vector<Ref<AudioSource>> activeMusic;
  std::vector<Ref<AudioSource>> customSources;
  std::vector<std::shared_ptr<VorlixAudioCaseCustom>> activeCustomSourcesCases;
  int lastSourceID = 0;

  static void PlayMusic(std::shared_ptr<const AudioClip> clip, float volumePercentage = 1.0f);
  static std::shared_ptr<VorlixAudioCase> PlaySmartMusic(std::shared_ptr<const AudioClip> clip,
                                                         float volumePercentage = 1.0f);
  // Does nothing when there are no music clips.
  static void PlayRandomMusic();
  static void PlaySound(std::shared_ptr<const AudioClip> clip, AudioType type = AudioType::Sound,
                        float volumePercentage = 1.0f);
  static void PlaySound(std::shared_ptr<const AudioClip> clip, AudioType type, float volumePercentage, float pitch);
  static std::shared_ptr<VorlixAudioCase> PlaySmartSound(std::shared_ptr<const AudioClip> clip,
                                                         AudioType type = AudioType::Sound);
  static std::shared_ptr<VorlixAudioCaseCustom> GetCustomSource(bool autoRelease,
                                                                AudioType audioType = AudioType::Sound);
  static void ReleaseCustomSource(const std::shared_ptr<VorlixAudioCase>& audioCase, float fadeTime = 0.0f);
  // A reserved source's handle is given back as ReleaseCustomSource does.
  static void StopStream(const std::shared_ptr<VorlixAudioCase>& audioCase, float fadeTime = 0.0f);
  void StopSound(AudioSource* source, float fadeTime = 0.0f);
  void StopMusic(AudioSource* source, float fadeTime = 0.0f);
  static void AddMusic(AudioSource* source);
  static void AddSound(AudioSource* source);
  static void ReleaseStreams();
  static void ReleaseMusic();
  static void ReleaseSounds();
  static void ReleaseCustomStreams();
  // The volumes live in the engine's settings.
  static void SetMusicVolume(Engine& engine, float volume);
  static void SetSoundVolume(Engine& engine, float volume);
  [[nodiscard]] static float GetMusicVolume(Engine& engine);
  [[nodiscard]] static float GetSoundVolume(Engine& engine);
  [[nodiscard]] static bool IsVibrationEnabled() { return false; }
  static void SetSourceDefaultSettings(AudioSource& source, AudioType type = AudioType::Sound);

  AudioSource* GetAudioSource();
  AudioSource* CreateAudioSourceObject(bool isCustom);
  void SetVolumeForAudioType(float volume, AudioType type);

  using OnAudioLoaded = std::function<void(std::shared_ptr<AudioClip>)>;
  // Every WAV directly in the streaming-assets folder whose file name contains fileName, one
  // after another; the callback runs once per clip, each named fileName.
  static void LoadAudioClipFromAppFolder(std::string fileName, OnAudioLoaded onAudioLoaded);

  // Runs `callback` after `seconds` of scaled time; what a case's end wait is.
  RoutineHandle start_end_wait(float seconds, std::function<void()> callback);

  void on_create() override;
  void on_destroy() override;

 private:
  [[nodiscard]] static VorlixAudioController* registered(std::string_view operation);
  void stop_listed(std::vector<Ref<AudioSource>>& list, AudioSource* source, float fadeTime);
  static void release_list(std::vector<Ref<AudioSource>>& list);
  AudioSource* start_play(const std::shared_ptr<const AudioClip>& clip, AudioType type, float factor);
  Routine end_wait(float seconds, std::function<void()> callback);
  Routine load_clips(std::string fileName, OnAudioLoaded onAudioLoaded);

  Ref<VorlixSceneLoader> loader_;
  std::uint64_t loader_token_ = 0;
};

}  // namespace pb::services

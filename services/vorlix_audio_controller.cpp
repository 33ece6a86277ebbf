// Music and sound plays, reserved sources, volumes and clip loading from the streaming folder.
#include "services/vorlix_audio_controller.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/motion/tween.h"
#include "services/vorlix_game_settings_prefs.h"
#include "services/vorlix_scene_loader.h"

namespace pb::services {

namespace {
// Plays music and sounds on a pool of audio sources that static calls reach through the registered
// controller. A play takes an idle source, resets it, applies volume and clip, starts it and lists
// it as active, so that later stops and volume changes can find it. Reserved sources take a
// separate path: a handle in activeCustomSourcesCases holds each one, and released ones wait in
// customSources for the next reservation. A change of scene empties the active lists and takes
// back the handles marked autoRelease.
bool contains(const std::vector<Ref<AudioSource>>& list, const AudioSource* source) {
  return std::any_of(list.begin(), list.end(), [source](const Ref<AudioSource>& r) { return r.get() == source; });
}

void erase_source(std::vector<Ref<AudioSource>>& list, const AudioSource* source) {
  auto it = std::find_if(list.begin(), list.end(), [source](const Ref<AudioSource>& r) { return r.get() == source; });
  // Removing one match is enough, because AddMusic and AddSound keep a source from being listed
  // twice; a source no longer listed is left alone.
  if (it != list.end()) list.erase(it);
}

// The tweens of the source's own engine; none for a source of no engine (a null Ref's stand-in).
TweenSystem* tweens_of(AudioSource& s) {
  Engine* e = s.object().engine();
  return e != nullptr ? e->system<TweenSystem>() : nullptr;
}

// The source is passed as the tween's target, which is what lets SetSourceDefaultSettings end a
// running fade when the source is reused.
Tween volume_tween(Engine& engine, AudioSource& s, float to, float seconds) {
  AudioSource* p = &s;
  return tweens(engine).tween_float(
      s, [p] { return p->volume(); }, [p](float v) { p->set_volume(v); }, to, seconds);
}
}  // namespace

// Callers return early on null, so a call without a controller costs an error line and nothing
// else. The volume setters test instance themselves, since storing a volume needs no controller.
VorlixAudioController* VorlixAudioController::registered(std::string_view operation) {
  if (instance == nullptr) {
    Log::error("[AudioController]: {}: no audio controller exists; nothing is played.", operation);
  }
  return instance;
}

void VorlixAudioController::on_create() {
  instance = this;
  // Without settings the controller stays registered but gets no pool and no scene subscription;
  // the play methods therefore test audioSettings again.
  if (!audioSettings) {
    Log::error("[AudioController]: Audio Settings is NULL!");
    return;
  }
  audioSources.reserve(16);
  for (int i = 0; i < AUDIO_SOURCES_AMOUNT; ++i) audioSources.emplace_back(CreateAudioSourceObject(false));
  if (SceneLoaderCallback* changed = VorlixSceneLoader::OnSceneChanged()) {
    // Remembered with its token so that on_destroy unsubscribes from the loader subscribed to
    // here, even if another has become the current one.
    loader_ = VorlixSceneLoader::instance;
    loader_token_ = changed->subscribe([] { ReleaseStreams(); });
  }
}

void VorlixAudioController::on_destroy() {
  if (VorlixSceneLoader* loader = loader_.get()) loader->onSceneChanged.unsubscribe(loader_token_);
  loader_.reset();
  // A newer controller may have registered itself since; its registration must survive this one's
  // end.
  if (instance == this) instance = nullptr;
}

AudioSource* VorlixAudioController::CreateAudioSourceObject(bool /*isCustom*/) {
  ++lastSourceID;
  AudioSource& source = object().add_component<AudioSource>();
  SetSourceDefaultSettings(source, AudioType::Sound);
  return &source;
}

// The pool grows by one source when all are busy and does not shrink. A source counts as idle
// until it is started, so a caller must play the one it got before asking for another, or both
// requests get the same source.
AudioSource* VorlixAudioController::GetAudioSource() {
  for (const Ref<AudioSource>& s : audioSources) {
    if (s && !s->is_playing()) return s.get();
  }
  AudioSource* created = CreateAudioSourceObject(false);
  audioSources.emplace_back(created);
  return created;
}

// Sources are reused, so this clears what an earlier play left behind: loop, clip, volume, pitch
// and mute. It has to come before a play's own clip, volume factor and pitch, which it would
// otherwise wipe out.
void VorlixAudioController::SetSourceDefaultSettings(AudioSource& source, AudioType type) {
  // A fade of the source's earlier play may outlast that play's clip; it must not reach this one.
  if (TweenSystem* tw = tweens_of(source)) tw->kill_tweens_of(source);
  switch (type) {
    case AudioType::Music:
      source.set_loop(true);
      break;
    case AudioType::Sound:
      source.set_loop(false);
      break;
  }
  source.set_clip(nullptr);
  // The stored volumes of the source's own engine (a null Ref's stand-in belongs to none).
  Engine* engine = source.object().engine();
  switch (type) {
    case AudioType::Music:
      if (engine != nullptr) source.set_volume(GetMusicVolume(*engine));
      break;
    case AudioType::Sound:
      if (engine != nullptr) source.set_volume(GetSoundVolume(*engine));
      break;
    default:
      source.set_volume(1.0f);
      break;
  }
  source.set_pitch(1.0f);
  source.set_spatial_blend(0.0f);
  source.set_mute(false);
  source.set_autoplay(false);
  source.set_output_group({});
}

// Prepares a source but leaves starting it to the caller, so that settings such as pitch can still
// be applied first. A null clip is logged and the preparation goes on.
AudioSource* VorlixAudioController::start_play(const std::shared_ptr<const AudioClip>& clip, AudioType type,
                                               float factor) {
  if (!clip) Log::error("[AudioController]: Audio clip is null");
  AudioSource* source = GetAudioSource();
  SetSourceDefaultSettings(*source, type);
  // The reset has just put the stored volume on the source, and the factor scales that: a stored
  // 0.8 with a factor of 0.5 gives 0.4.
  source->set_volume(source->volume() * factor);
  source->set_clip(clip);
  return source;
}

// Does nothing while music is disabled in the settings. Music already playing is not stopped, so a
// caller that wants a single track must stop the earlier one.
void VorlixAudioController::PlayMusic(std::shared_ptr<const AudioClip> clip, float volumePercentage) {
  VorlixAudioController* c = registered("PlayMusic");
  if (c == nullptr || !c->audioSettings || !c->audioSettings->isMusicEnabled) return;
  AudioSource* source = c->start_play(clip, AudioType::Music, volumePercentage);
  source->play();
  AddMusic(source);
}

std::shared_ptr<VorlixAudioCase> VorlixAudioController::PlaySmartMusic(std::shared_ptr<const AudioClip> clip,
                                                                       float volumePercentage) {
  VorlixAudioController* c = registered("PlaySmartMusic");
  // Callers must expect a null handle, both without a controller and while music is disabled.
  if (c == nullptr || !c->audioSettings || !c->audioSettings->isMusicEnabled) return nullptr;
  AudioSource* source = c->start_play(clip, AudioType::Music, volumePercentage);
  auto audioCase = std::make_shared<VorlixAudioCase>(clip, source, AudioType::Music);
  audioCase->Play();
  AddMusic(source);
  return audioCase;
}

void VorlixAudioController::PlayRandomMusic() {
  VorlixAudioController* c = registered("PlayRandomMusic");
  if (c == nullptr || !c->audioSettings || !c->audioSettings->isMusicEnabled) return;
  const auto& clips = c->audioSettings->musicAudioClips;
  if (clips.empty()) return;
  // A factor of 1 leaves the stored music volume as it is.
  PlayMusic(clips[static_cast<std::size_t>(Random::range(0, static_cast<int>(clips.size())))], 1.0f);
}

void VorlixAudioController::PlaySound(std::shared_ptr<const AudioClip> clip, AudioType type, float volumePercentage) {
  VorlixAudioController* c = registered("PlaySound");
  if (c == nullptr || !c->audioSettings || !c->audioSettings->isAudioEnabled) return;
  AudioSource* source = c->start_play(clip, type, volumePercentage);
  source->play();
  AddSound(source);
}

void VorlixAudioController::PlaySound(std::shared_ptr<const AudioClip> clip, AudioType type, float volumePercentage,
                                      float pitch) {
  VorlixAudioController* c = registered("PlaySound");
  if (c == nullptr || !c->audioSettings || !c->audioSettings->isAudioEnabled) return;
  AudioSource* source = c->start_play(clip, type, volumePercentage);
  // Set after start_play, whose reset puts the pitch back to 1.
  source->set_pitch(pitch);
  source->play();
  AddSound(source);
}

std::shared_ptr<VorlixAudioCase> VorlixAudioController::PlaySmartSound(std::shared_ptr<const AudioClip> clip,
                                                                       AudioType type) {
  VorlixAudioController* c = registered("PlaySmartSound");
  if (c == nullptr || !c->audioSettings || !c->audioSettings->isAudioEnabled) return nullptr;
  if (!clip) Log::error("[AudioController]: Audio clip is null");
  AudioSource* source = c->GetAudioSource();
  SetSourceDefaultSettings(*source, type);
  // The controller lists only the source and keeps no share of this handle; the caller holds it,
  // or a pending OnComplete does.
  auto audioCase = std::make_shared<VorlixAudioCase>(clip, source, type);
  audioCase->Play();
  AddSound(source);
  return audioCase;
}

std::shared_ptr<VorlixAudioCaseCustom> VorlixAudioController::GetCustomSource(bool autoRelease, AudioType audioType) {
  VorlixAudioController* c = registered("GetCustomSource");
  if (c == nullptr) return nullptr;
  AudioSource* source = nullptr;
  // Takes the source that has waited longest and drops entries whose source no longer exists. The
  // loop ends with a live source or an empty list, and only the latter makes a new one.
  while (!c->customSources.empty() && source == nullptr) {
    source = c->customSources.front().get();
    c->customSources.erase(c->customSources.begin());
  }
  if (source == nullptr) source = c->CreateAudioSourceObject(true);
  SetSourceDefaultSettings(*source, audioType);
  auto audioCase = std::make_shared<VorlixAudioCaseCustom>(nullptr, source, audioType, autoRelease);
  // This share keeps the reservation alive even if the caller drops its handle, until it is
  // released or, with autoRelease, the scene changes.
  c->activeCustomSourcesCases.push_back(audioCase);
  return audioCase;
}

void VorlixAudioController::ReleaseCustomSource(const std::shared_ptr<VorlixAudioCase>& audioCase, float fadeTime) {
  VorlixAudioController* c = registered("ReleaseCustomSource");
  if (c == nullptr || !audioCase) return;
  auto& cases = c->activeCustomSourcesCases;
  AudioSource* source = audioCase->source.get();
  // Matched by handle, not by source: a stale handle whose source was handed out again must not
  // release the new holder's reservation.
  auto it = std::find_if(cases.begin(), cases.end(), [&audioCase](const auto& entry) { return entry == audioCase; });
  if (it == cases.end() || source == nullptr) return;
  if (fadeTime != 0.0f) {
    // The fade holds the handle weakly, so a pending tween does not keep alive a handle that was
    // released in the meantime. Until the fade ends the case stays listed, which keeps the source
    // from being handed out again.
    std::weak_ptr<VorlixAudioCase> weak = audioCase;
    volume_tween(c->engine(), *source, 0.0f, fadeTime).on_complete([weak, source] {
      VorlixAudioController* controller = instance;
      auto held = weak.lock();
      if (controller == nullptr || !held) return;
      auto& list = controller->activeCustomSourcesCases;
      auto found = std::find(list.begin(), list.end(), held);
      // A second release or a scene switch may have taken it back during the fade.
      if (found == list.end()) return;
      list.erase(found);
      source->stop();
      controller->customSources.emplace_back(source);
    });
    return;
  }
  source->stop();
  source->set_clip(nullptr);
  cases.erase(it);
  c->customSources.emplace_back(source);
}

void VorlixAudioController::StopStream(const std::shared_ptr<VorlixAudioCase>& audioCase, float fadeTime) {
  if (!audioCase) return;
  // Reserved sources are not in the active lists, so they go back through their reservation
  // instead.
  if (dynamic_cast<VorlixAudioCaseCustom*>(audioCase.get()) != nullptr) {
    ReleaseCustomSource(audioCase, fadeTime);
    return;
  }
  VorlixAudioController* c = registered("StopStream");
  if (c == nullptr) return;
  if (audioCase->type == AudioType::Sound)
    c->StopSound(audioCase->source.get(), fadeTime);
  else
    c->StopMusic(audioCase->source.get(), fadeTime);
}

void VorlixAudioController::stop_listed(std::vector<Ref<AudioSource>>& list, AudioSource* source, float fadeTime) {
  // A source already taken off the list, for instance by a change of scene, is not touched again.
  if (source == nullptr || !contains(list, source)) return;
  if (fadeTime != 0.0f) {
    std::vector<Ref<AudioSource>>* target = &list;
    // The source stays listed while it fades, and being still in play it is not picked for another
    // one. If its clip ends first and the source is reused, the reset kills this tween before it
    // can stop the new play.
    volume_tween(engine(), *source, 0.0f, fadeTime).on_complete([target, source] {
      erase_source(*target, source);
      source->stop();
    });
    return;
  }
  source->stop();
  source->set_clip(nullptr);
  erase_source(list, source);
}

void VorlixAudioController::StopSound(AudioSource* source, float fadeTime) {
  stop_listed(activeSounds, source, fadeTime);
}
void VorlixAudioController::StopMusic(AudioSource* source, float fadeTime) {
  stop_listed(activeMusic, source, fadeTime);
}

void VorlixAudioController::AddMusic(AudioSource* source) {
  // A play that ends by itself is not taken off the list, so a reused source may already be there;
  // the check keeps it listed once.
  if (VorlixAudioController* c = registered("AddMusic"); c && source && !contains(c->activeMusic, source)) {
    c->activeMusic.emplace_back(source);
  }
}

void VorlixAudioController::AddSound(AudioSource* source) {
  if (VorlixAudioController* c = registered("AddSound"); c && source && !contains(c->activeSounds, source)) {
    c->activeSounds.emplace_back(source);
  }
}

void VorlixAudioController::release_list(std::vector<Ref<AudioSource>>& list) {
  // Runs from the back so that erasing an entry does not shift those still to visit. Entries whose
  // source is gone are dropped as well.
  for (std::size_t i = list.size(); i-- > 0;) {
    if (AudioSource* s = list[i].get()) {
      s->stop();
      s->set_clip(nullptr);
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void VorlixAudioController::ReleaseStreams() {
  ReleaseMusic();
  ReleaseSounds();
  ReleaseCustomStreams();
}

void VorlixAudioController::ReleaseMusic() {
  if (VorlixAudioController* c = registered("ReleaseMusic")) release_list(c->activeMusic);
}

void VorlixAudioController::ReleaseSounds() {
  if (VorlixAudioController* c = registered("ReleaseSounds")) release_list(c->activeSounds);
}

void VorlixAudioController::ReleaseCustomStreams() {
  VorlixAudioController* c = registered("ReleaseCustomStreams");
  if (c == nullptr) return;
  auto& cases = c->activeCustomSourcesCases;
  for (std::size_t i = cases.size(); i-- > 0;) {
    // Reservations made without autoRelease keep their source, and whatever it plays, across a
    // change of scene.
    if (!cases[i]->autoRelease) continue;
    const std::shared_ptr<VorlixAudioCaseCustom> released = cases[i];
    if (AudioSource* s = released->source.get()) {
      s->stop();
      s->set_clip(nullptr);
      c->customSources.emplace_back(s);
    }
    cases.erase(cases.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void VorlixAudioController::SetMusicVolume(Engine& engine, float volume) {
  // Stored first, so plays started later pick the value up even when no controller exists now; the
  // second step reaches those already active.
  VorlixGameSettingsPrefs::Set(engine, "music", volume);
  if (instance != nullptr) instance->SetVolumeForAudioType(volume, AudioType::Music);
}

void VorlixAudioController::SetSoundVolume(Engine& engine, float volume) {
  VorlixGameSettingsPrefs::Set(engine, "sound", volume);
  if (instance != nullptr) instance->SetVolumeForAudioType(volume, AudioType::Sound);
}

float VorlixAudioController::GetMusicVolume(Engine& engine) {
  return VorlixGameSettingsPrefs::Get<float>(engine, "music");
}
float VorlixAudioController::GetSoundVolume(Engine& engine) {
  return VorlixGameSettingsPrefs::Get<float>(engine, "sound");
}

void VorlixAudioController::SetVolumeForAudioType(float volume, AudioType type) {
  for (const Ref<AudioSource>& s : type == AudioType::Music ? activeMusic : activeSounds) {
    if (s) s->set_volume(volume);
  }
  // Reserved sources are in neither active list, so they are matched by the type their handle was
  // made with.
  for (const auto& c : activeCustomSourcesCases) {
    if (c->type == type && c->source) c->source->set_volume(volume);
  }
}

// The wait runs as a routine of this controller, so the returned handle must be stopped through
// the controller too, as the play handle's Stop does.
RoutineHandle VorlixAudioController::start_end_wait(float seconds, std::function<void()> callback) {
  return start_routine(end_wait(seconds, std::move(callback)));
}

// The parameters are taken by value so that the coroutine owns them; references could dangle once
// it is suspended.
Routine VorlixAudioController::end_wait(float seconds, std::function<void()> callback) {
  // The parameter hides the function of the same name, hence the qualified call.
  co_await pb::seconds(seconds);
  if (callback) callback();
}

void VorlixAudioController::LoadAudioClipFromAppFolder(std::string fileName, OnAudioLoaded onAudioLoaded) {
  VorlixAudioController* c = registered("LoadAudioClipFromAppFolder");
  if (c == nullptr) return;
  // Returns before the clips are loaded; they arrive through the callback in later frames.
  c->start_routine(c->load_clips(std::move(fileName), std::move(onAudioLoaded)));
}

// Matches any part of a file name, so the callback may run more than once: "step" matches both
// "step1.wav" and "step2.wav", and each clip is then named "step". Files load one after another,
// not side by side.
Routine VorlixAudioController::load_clips(std::string fileName, OnAudioLoaded onAudioLoaded) {
  const auto files = Resources::list(engine().resources().streaming_assets_dir(), "*.wav");
  for (const auto& file : files) {
    const std::string name = file.filename().string();
    if (name.find(fileName) == std::string::npos) continue;
    if (name.find("meta") != std::string::npos) co_return;
    std::shared_ptr<AudioClipRequest> request = AudioSystem::of(engine()).load_clip_async("file://" + file.string());
    while (!request->done()) co_await next_frame();
    // A failed file is only logged; the callback is not told, and the loop goes on to the next
    // file.
    if (request->is_error()) {
      Log::info(request->error());
    } else if (const std::shared_ptr<AudioClip>& clip = request->clip()) {
      clip->set_name(fileName);
      if (onAudioLoaded) onAudioLoaded(clip);
    }
  }
}

}  // namespace pb::services

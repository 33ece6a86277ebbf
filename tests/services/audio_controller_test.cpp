// The audio controller under the null backend: source reuse and growth, volumes, fades, releases.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/motion/tween.h"
#include "engine/ui/graphic.h"
#include "services/vorlix_audio_controller.h"
#include "services/vorlix_game_settings_prefs.h"
#include "services/vorlix_scene_loader.h"
#include "tests/support/test_world.h"

namespace pb::services {
namespace {

// Plays silent generated clips through the controller's static calls, advances simulated time, and
// compares its public source lists with the state of the sources themselves. The fixture registers
// two scenes: "Init" builds a loader that moves on to "Game", and "Game" builds the controller
// from the fixture's settings. Tests that need a running controller call start() first, and change
// the settings before that call when the controller has to begin with them. The last two tests
// skip the fixture: one resets a bare source, the other loads the shipped clips.
std::shared_ptr<AudioClip> tone(const char* name, float seconds) {
  constexpr int rate = 1000;  // enough for the logical play state; nothing is heard
  // One zero sample per tick of the rate, so the length follows from the count: 2.0f seconds gives
  // 2000 samples at 1000 per second on one channel. The cast drops a fraction of a sample.
  return std::make_shared<AudioClip>(name, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * rate), 0), 1,
                                     rate);
}

// "Init" holds the scene loader, "Game" the controller: the order the game relies on.
class AudioTest : public testing::Test {
 protected:
  void SetUp() override {
    Log::set_echo(false);
    // Has to be there before a sound is faded: the StopSound test asks this system how many tweens
    // a source still has.
    world.engine().add_system<TweenSystem>();
    settings->musicAudioClips = {tone("m1", 5.0f), tone("m2", 5.0f)};
    world->registry().add_scene("Init", [](Engine& e) {
      Object& root = e.create_object("SceneLoader");
      Object& panel = e.create_object("FadePanel", &root);
      Image& image = panel.add_component<Image>();
      panel.set_active(false);
      auto& loader = root.add_component<VorlixSceneLoader>();
      // Assigned after add_component, so the loader has to read its first scene and its panel
      // later than its own creation.
      loader.firstScene = Scenes::Game;
      loader.fadePanel = &image;
    });
    // The builder runs when "Game" is loaded, not here, so a test can still change settings or
    // give_settings until it calls start().
    world->registry().add_scene("Game", [this](Engine& e) {
      controller = &e.create_object("Audio").add_component<VorlixAudioController>();
      controller->audioSettings = give_settings ? settings : nullptr;
    });
    VorlixGameSettingsPrefs::Reload(world.engine());
  }
  // The echo switch is static and outlives the fixture, so it is turned back on for the tests that
  // follow.
  void TearDown() override { Log::set_echo(true); }

  // The first wait lets the loader go from "Init" to "Game" by itself; the second lets its fade
  // finish, so that a test's own timings start from rest. ASSERT_EQ needs a function returning
  // void, and a failure there leaves start(), not the calling test.
  void start() {
    world->load_scene_now("Init");
    world.advance(0.6);
    ASSERT_EQ(world->active_scene_name(), "Game");
    world.advance(0.5);  // the panel has uncovered the scene
  }
  // Counts the components on the object rather than the entries of audioSources, so a source that
  // was listed but not added, or the reverse, shows up as a difference.
  [[nodiscard]] std::size_t sources_on_object() const {
    return controller->object().get_components<AudioSource>().size();
  }
  // Needs at least one listed sound, since back() on an empty vector is undefined. The newest play
  // is at the back. Tests go on using the pointer after the sound has stopped, because the source
  // is kept for later plays.
  [[nodiscard]] AudioSource* last_sound() const { return controller->activeSounds.back().get(); }

  test::TestWorld world;
  std::shared_ptr<VorlixAudioSettings> settings = std::make_shared<VorlixAudioSettings>();
  bool give_settings = true;
  VorlixAudioController* controller = nullptr;
  std::shared_ptr<AudioClip> two_seconds = tone("two", 2.0f);
};

// Four sources exist from the start and four overlapping plays fill them without growth. The fifth
// finds none free and adds one, and the pitch it was given shows that the new source took that
// play.
TEST_F(AudioTest, FifthSimultaneousSoundMakesAFifthSourceKeptForReuse) {
  start();
  EXPECT_EQ(controller->audioSources.size(), 4u);
  for (int i = 0; i < 4; ++i) VorlixAudioController::PlaySound(two_seconds);
  EXPECT_EQ(controller->audioSources.size(), 4u);
  VorlixAudioController::PlaySound(two_seconds, AudioType::Sound, 1.0f, 1.5f);
  ASSERT_EQ(controller->audioSources.size(), 5u);
  EXPECT_EQ(sources_on_object(), 5u);
  EXPECT_TRUE(controller->audioSources[4]->is_playing());
  EXPECT_FLOAT_EQ(controller->audioSources[4]->pitch(), 1.5f);
  for (const auto& s : controller->audioSources) EXPECT_FALSE(s->loop());
  // 2.1 seconds outlast the two-second clips, so all five sources are free again and the next play
  // takes the first of them, index 0.
  world.advance(2.1);
  VorlixAudioController::PlaySound(two_seconds);
  EXPECT_EQ(controller->audioSources.size(), 5u);
  // Five and not six, although six sounds were started: the sixth runs on source 0, which is still
  // listed from its first play and does not appear twice.
  EXPECT_EQ(controller->activeSounds.size(), 5u);  // finished plays stay listed until released
  EXPECT_TRUE(controller->audioSources[0]->is_playing());
}

// A play starts at its factor times the stored volume: 0.5 * 1 = 0.5 here, and 0.5 * 0 = 0 for the
// play at the end.
TEST_F(AudioTest, VolumeFactorAndLaterVolumeChanges) {
  start();
  VorlixAudioController::PlaySound(two_seconds, AudioType::Sound, 0.5f);
  AudioSource* sound = last_sound();
  EXPECT_FLOAT_EQ(sound->volume(), 0.5f);
  // A later change writes the volume straight to the playing source and the factor is lost: the
  // result is 1.0, not 0.5.
  VorlixAudioController::SetSoundVolume(world.engine(), 1.0f);
  EXPECT_FLOAT_EQ(sound->volume(), 1.0f);

  VorlixAudioController::PlayRandomMusic();
  ASSERT_EQ(controller->activeMusic.size(), 1u);
  AudioSource* music = controller->activeMusic[0].get();
  EXPECT_TRUE(music->loop());
  VorlixAudioController::SetMusicVolume(world.engine(), 0.0f);
  // Volume zero mutes the music without stopping it, which is why raising the volume below brings
  // the same play back.
  EXPECT_TRUE(music->is_playing());
  EXPECT_FLOAT_EQ(music->volume(), 0.0f);
  // The setter also saves the value, as text under the key with the "settings_" prefix.
  EXPECT_EQ(world->prefs().get_string("settings_music"), "0");
  EXPECT_FLOAT_EQ(VorlixAudioController::GetMusicVolume(world.engine()), 0.0f);
  VorlixAudioController::SetMusicVolume(world.engine(), 1.0f);
  EXPECT_FLOAT_EQ(music->volume(), 1.0f);
  // New plays take the stored volume.
  VorlixAudioController::SetSoundVolume(world.engine(), 0.0f);
  VorlixAudioController::PlaySound(two_seconds, AudioType::Sound, 0.5f);
  EXPECT_FLOAT_EQ(last_sound()->volume(), 0.0f);
}

// With both switches off, the plain calls return without listing a source and the smart ones
// return null, so callers have to check the handle before chaining on it.
TEST_F(AudioTest, DisabledSwitchesTakeNoSource) {
  settings->isAudioEnabled = false;
  settings->isMusicEnabled = false;
  start();
  VorlixAudioController::PlaySound(two_seconds);
  VorlixAudioController::PlaySound(two_seconds, AudioType::Sound, 1.0f, 2.0f);
  EXPECT_EQ(VorlixAudioController::PlaySmartSound(two_seconds), nullptr);
  VorlixAudioController::PlayRandomMusic();
  VorlixAudioController::PlayMusic(two_seconds);
  EXPECT_EQ(VorlixAudioController::PlaySmartMusic(two_seconds), nullptr);
  EXPECT_TRUE(controller->activeSounds.empty());
  EXPECT_TRUE(controller->activeMusic.empty());
  for (const auto& s : controller->audioSources) EXPECT_FALSE(s->is_playing());
}

TEST_F(AudioTest, RandomMusicWithoutClipsDoesNothing) {
  settings->musicAudioClips.clear();
  start();
  LogCapture log;
  VorlixAudioController::PlayRandomMusic();
  EXPECT_TRUE(controller->activeMusic.empty());
  // An empty music list counts as a valid setup: no source is taken and no error is logged.
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST_F(AudioTest, StopSoundWithAFadeFallsLinearlyThenStops) {
  start();
  VorlixAudioController::PlaySound(two_seconds);
  AudioSource* sound = last_sound();
  controller->StopSound(sound, 0.5f);
  // Fifteen steps are half of the 0.5 second fade at about 1/60 second a step, so the volume is
  // near 0.5. One step moves it by about 0.033, which the tolerance of 0.04 covers. The source
  // stays listed until the fade ends.
  world.step(15);
  EXPECT_NEAR(sound->volume(), 0.5f, 0.04f);
  EXPECT_TRUE(sound->is_playing());
  EXPECT_EQ(controller->activeSounds.size(), 1u);
  // Step 31 is just past the end of the fade, where the source is stopped and leaves the list.
  world.step(16);
  EXPECT_FALSE(sound->is_playing());
  EXPECT_TRUE(controller->activeSounds.empty());
  // Stopping what is not active does nothing.
  controller->StopSound(sound);
  controller->StopMusic(sound, 0.5f);
  // The source is in neither list by now, so even the call with a fade must not start a tween on
  // it; a tween could disturb the source's next play.
  EXPECT_EQ(world.engine().system<TweenSystem>()->tween_count_of(*sound), 0);
}

TEST_F(AudioTest, OnCompleteCallsBackAfterTheClipAndStopCancels) {
  start();
  world->time().set_time_scale(0.5f);  // game time: the wait takes twice as long in real time
  int ended = 0;
  auto handle = VorlixAudioController::PlaySmartSound(two_seconds);
  ASSERT_NE(handle, nullptr);
  handle->OnComplete([&] { ++ended; });
  // At half speed the two-second clip needs 4 real seconds: at 3.9 the callback is still due, at
  // 4.1 it has run once.
  world.advance(3.9);
  EXPECT_EQ(ended, 0);
  world.advance(0.2);
  EXPECT_EQ(ended, 1);

  auto stopped = VorlixAudioController::PlaySmartSound(two_seconds);
  stopped->OnComplete([&] { ++ended; }).Play();
  world.advance(1.0);
  stopped->Stop();
  // Five real seconds in all would be past the end of this clip too, so a count still at 1 means
  // Stop() dropped the pending callback.
  world.advance(4.0);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(stopped->source->is_playing());
}

TEST_F(AudioTest, OnCompleteCallsBackWhenTheCallerKeepsNoHandle) {
  start();
  int ended = 0;
  // The returned handle is a temporary that dies at the end of this statement, so the pending wait
  // must itself keep alive whatever the callback needs.
  VorlixAudioController::PlaySmartSound(two_seconds)->OnComplete([&] { ++ended; });
  world.advance(1.9);
  EXPECT_EQ(ended, 0);
  world.advance(0.2);
  EXPECT_EQ(ended, 1);
}

TEST_F(AudioTest, AFadeThatOutlastsItsClipLeavesTheSourcesNextPlayAlone) {
  start();
  VorlixAudioController::PlaySound(tone("short", 0.3f));
  AudioSource* sound = last_sound();
  controller->StopSound(sound, 1.0f);
  // The 0.3 second clip is over while the one-second fade has 0.6 seconds left, so the source is
  // free but a tween may still be aimed at it.
  world.advance(0.4);
  ASSERT_FALSE(sound->is_playing()) << "the clip ended during the fade";
  VorlixAudioController::PlaySound(two_seconds);
  ASSERT_TRUE(sound->is_playing()) << "the free source was not the one reused";
  const float volume = sound->volume();
  // Longer than the 0.6 seconds the old fade had left and shorter than the new clip, so a fade
  // that was not cancelled would show as a lower volume or a stopped source.
  world.advance(1.0);
  EXPECT_TRUE(sound->is_playing()) << "the old fade stopped the new play";
  EXPECT_FLOAT_EQ(sound->volume(), volume) << "the old fade turned the new play down";
}

TEST_F(AudioTest, ASceneSwitchReleasesEveryPlayAndAutoReleasedReservedSource) {
  start();
  VorlixAudioController::PlayRandomMusic();
  VorlixAudioController::PlaySound(two_seconds);
  auto smart = VorlixAudioController::PlaySmartMusic(two_seconds);
  // The flag decides what a scene change does: this reserved source is given back, the one
  // requested with false below plays on.
  auto autoCase = VorlixAudioController::GetCustomSource(true);
  autoCase->Play(two_seconds);
  auto keptCase = VorlixAudioController::GetCustomSource(false, AudioType::Music);
  keptCase->Play(two_seconds);
  // Taken now, while the case still holds its source, to recognise the source later in the list of
  // free reserved ones.
  AudioSource* autoSource = autoCase->source.get();
  std::vector<AudioSource*> playing;
  for (const auto& s : controller->activeMusic) playing.push_back(s.get());
  for (const auto& s : controller->activeSounds) playing.push_back(s.get());
  // Two music plays and one sound. The reserved sources are kept in lists of their own and are not
  // counted here.
  ASSERT_EQ(playing.size(), 3u);

  bool checked = false;
  // The checks run inside the event because the release must already be done when the scene has
  // changed. The flag proves that they ran at all; without it, an event that failed to fire would
  // pass unnoticed.
  VorlixSceneLoader::instance->onSceneChanged.subscribe([&] {
    checked = true;
    for (AudioSource* s : playing) {
      EXPECT_FALSE(s->is_playing());
      EXPECT_EQ(s->clip(), nullptr);
    }
    EXPECT_TRUE(controller->activeMusic.empty());
    EXPECT_TRUE(controller->activeSounds.empty());
    EXPECT_FALSE(autoSource->is_playing());
    ASSERT_EQ(controller->activeCustomSourcesCases.size(), 1u);
    EXPECT_EQ(controller->activeCustomSourcesCases[0], keptCase);
    EXPECT_TRUE(keptCase->source->is_playing());
    // The free list holds the released source alone; the kept case is still using its own.
    ASSERT_EQ(controller->customSources.size(), 1u);
    EXPECT_EQ(controller->customSources[0].get(), autoSource);
  });
  VorlixSceneLoader::LoadScene(Scenes::Game, SceneTransition::Fade);
  EXPECT_TRUE(playing[0]->is_playing());  // sounds run on under the fade
  // The switch falls between 0.4 and 0.6 seconds after the request, once the fade has covered the
  // old scene.
  world.advance(0.4);
  EXPECT_FALSE(checked);
  world.advance(0.2);
  EXPECT_TRUE(checked);
}

TEST_F(AudioTest, ReservedSourcesAreReusedAndReleasedWithAFade) {
  start();
  LogCapture log;
  auto first = VorlixAudioController::GetCustomSource(false);
  // Playing without a clip logs the error and starts nothing, but the case stays usable: the next
  // call passes a clip and plays.
  first->Play();
  EXPECT_TRUE(log.contains("Audio clip is null"));
  EXPECT_FALSE(first->source->is_playing());
  first->Play(two_seconds);
  AudioSource* source = first->source.get();
  VorlixAudioController::StopStream(first, 0.5f);
  // Halfway through the fade the case still counts as active; at 0.55 seconds it has been released
  // and its source is free.
  world.advance(0.25);
  EXPECT_EQ(controller->activeCustomSourcesCases.size(), 1u);
  world.advance(0.3);
  EXPECT_TRUE(controller->activeCustomSourcesCases.empty());
  EXPECT_FALSE(source->is_playing());
  // The freed source is handed out again and set up anew for its kind: it now loops, as music
  // does.
  auto second = VorlixAudioController::GetCustomSource(true, AudioType::Music);
  EXPECT_EQ(second->source.get(), source);
  EXPECT_TRUE(source->loop());
  EXPECT_EQ(controller->audioSources.size(), 4u);     // reserved sources are not general ones
  // The old case and the new one were given the same source, so releasing the old one again must
  // not take it from the new owner.
  VorlixAudioController::ReleaseCustomSource(first);  // no longer active: nothing happens
  EXPECT_EQ(controller->activeCustomSourcesCases.size(), 1u);
  second->ReleaseCustomSource();
  EXPECT_TRUE(controller->activeCustomSourcesCases.empty());
}

TEST_F(AudioTest, MissingClipIsReportedAndTheSourceStillTaken) {
  start();
  LogCapture log;
  VorlixAudioController::PlaySound(nullptr);
  EXPECT_TRUE(log.contains("[AudioController]: Audio clip is null"));
  // The source is listed before the missing clip matters, so the list grows by one entry that is
  // not playing.
  EXPECT_EQ(controller->activeSounds.size(), 1u);
  EXPECT_FALSE(last_sound()->is_playing());
}

TEST_F(AudioTest, MissingSettingsMakeNoSources) {
  give_settings = false;
  // Capturing begins before start() because the error is logged while the scene comes up.
  LogCapture log;
  start();
  EXPECT_TRUE(log.contains("[AudioController]: Audio Settings is NULL!"));
  EXPECT_TRUE(controller->audioSources.empty());
  // Without settings the controller does not listen for scene changes either, though the loader
  // still works.
  EXPECT_EQ(VorlixSceneLoader::instance->onSceneChanged.subscriber_count(), 0u);
}

TEST_F(AudioTest, ClipsFromTheStreamingFolderByNameFragment) {
  start();
  std::vector<std::string> names;
  VorlixAudioController::LoadAudioClipFromAppFolder("jingle", [&](std::shared_ptr<AudioClip> clip) {
    names.push_back(clip->name());
    EXPECT_GT(clip->length(), 0.0f);
  });
  // Clips arrive over several frames, with one callback for each matching file. Two files match
  // here and both clips carry the name "jingle".
  world.step(6);
  EXPECT_EQ(names, (std::vector<std::string>{"jingle", "jingle"}));
  names.clear();
  VorlixAudioController::LoadAudioClipFromAppFolder("no such",
                                                    [&](std::shared_ptr<AudioClip> c) { names.push_back(c->name()); });
  world.step(3);
  // A fragment that matches no file makes no callback, so a caller can't wait for one as a sign of
  // completion.
  EXPECT_TRUE(names.empty());
}

TEST_F(AudioTest, VibrationIsNeverEnabledHere) {
  // The stored flag is on and the answer is still false. No controller was created, so the call
  // works without one.
  VorlixGameSettingsPrefs::Set(world.engine(), "vibration", true);
  EXPECT_FALSE(VorlixAudioController::IsVibrationEnabled());
}

TEST(AudioDefaults, SourceDefaultsPerKind) {
  test::TestWorld world;
  VorlixGameSettingsPrefs::Reload(world.engine());
  // A stored music volume of 0 differs from the default of 1, so the value read back below must
  // come from the settings.
  VorlixGameSettingsPrefs::Set(world.engine(), "music", 0.0f);
  world.load("s", [](Engine&) {});
  AudioSource& s = world->create_object("S").add_component<AudioSource>();
  // Every property checked below is first moved away from its default; otherwise a reset that did
  // nothing would pass.
  s.set_pitch(2.0f);
  s.set_mute(true);
  s.set_spatial_blend(1.0f);
  s.set_output_group("fx");
  s.set_clip(tone("x", 1.0f));
  VorlixAudioController::SetSourceDefaultSettings(s, AudioType::Music);
  EXPECT_TRUE(s.loop());
  EXPECT_EQ(s.clip(), nullptr);
  EXPECT_FLOAT_EQ(s.volume(), 0.0f);
  EXPECT_FLOAT_EQ(s.pitch(), 1.0f);
  EXPECT_FALSE(s.mute());
  EXPECT_FLOAT_EQ(s.spatial_blend(), 0.0f);
  EXPECT_EQ(s.output_group(), "");
  // A number outside the kinds used here takes no stored volume and gets 1.0, even though the
  // music volume is 0.
  VorlixAudioController::SetSourceDefaultSettings(s, static_cast<AudioType>(7));
  EXPECT_TRUE(s.loop());  // another kind leaves the loop flag alone
  EXPECT_FLOAT_EQ(s.volume(), 1.0f);
  VorlixAudioController::SetSourceDefaultSettings(s);
  EXPECT_FALSE(s.loop());
}

TEST(AudioSettingsAsset, ShippedClipsLoad) {
  test::TestWorld world;
  auto s = VorlixAudioSettings::shipped(world->resources());
  EXPECT_EQ(s->musicAudioClips.size(), 3u);
  for (const auto& clip : {s->platformDestructAudioClip, s->platformBounceAudioClip, s->playerHitAudioClip,
                           s->gameOverAudioClip, s->gameWinAudioClip}) {
    // Stops at a missing clip, because the next line dereferences it.
    ASSERT_NE(clip, nullptr);
    EXPECT_GT(clip->length(), 0.0f);
  }
}

}  // namespace
}  // namespace pb::services

// The audio, music, sound and vibration buttons: start state from the stored settings, presses.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "services/vorlix_audio_controller.h"
#include "services/vorlix_audio_toggle_button.h"
#include "services/vorlix_game_settings_prefs.h"
#include "services/vorlix_music_toggle_button.h"
#include "services/vorlix_sound_toggle_button.h"
#include "services/vorlix_vibration_toggle_button.h"
#include "tests/support/test_world.h"

namespace pb::services {
namespace {

// Builds a scene with four buttons, one of each kind, on an engine whose settings were written
// beforehand, then checks the state, icon, colour and stored value at the start and after presses.
// The settings must be in place before the scene loads, because the buttons take their start state
// from them. The audio button steps through three states that cover music and sound together,
// while the other three flip one setting each.
const Color kActive{0, 1, 0, 1};
const Color kDisabled{0.5f, 0.5f, 0.5f, 1};

// The world owns the buttons and the pointers only borrow them, so they hold as long as the loaded
// scene does.
struct Buttons {
  test::TestWorld world;
  VorlixAudioToggleButton* audio = nullptr;
  VorlixMusicToggleButton* music = nullptr;
  VorlixSoundToggleButton* sound = nullptr;
  VorlixVibrationToggleButton* vibration = nullptr;

  template <class T>
  T& make(Engine& e, const char* name) {
    Object& o = e.create_object(name);
    Image& image = o.add_component<Image>();
    // A marker for the icon assigned in the scene: a test that still finds it knows the button has
    // not replaced it.
    image.sprite = "scene sprite";
    T& b = o.add_component<T>();
    b.graphic = &image;
    b.activeColor = kActive;
    b.disableColor = kDisabled;
    return b;
  }

  // An empty volume is left unwritten, so the default of 1 applies, as on a fresh install. The
  // vibration flag is written in any case.
  Buttons(std::optional<float> music_volume, std::optional<float> sound_volume, bool vibrate = true) {
    VorlixGameSettingsPrefs::Reload(world.engine());
    if (music_volume) VorlixGameSettingsPrefs::Set(world.engine(), "music", *music_volume);
    if (sound_volume) VorlixGameSettingsPrefs::Set(world.engine(), "sound", *sound_volume);
    VorlixGameSettingsPrefs::Set(world.engine(), "vibration", vibrate);
    world.load("Buttons", [this](Engine& e) {
      audio = &make<VorlixAudioToggleButton>(e, "Audio");
      audio->soundsOnIcon = "on";
      audio->musicOffIcon = "music off";
      audio->audioOffIcon = "off";
      music = &make<VorlixMusicToggleButton>(e, "Music");
      music->musicOnIcon = "music on";
      music->musicOffIcon = "music off";
      sound = &make<VorlixSoundToggleButton>(e, "Sound");
      sound->audioOnIcon = "sound on";
      sound->audioOffIcon = "sound off";
      vibration = &make<VorlixVibrationToggleButton>(e, "Vibration");
    });
    // Gives the buttons one frame before a test reads or presses them.
    world.step();
  }
};

using State = VorlixAudioToggleButton::State;

// Music at exactly 1 gives SoundsOn whatever the sound volume is, as the row 1/0 shows. Otherwise
// sound at exactly 1 gives MusicOff, and anything else AudioOff: 0.5/0.99 fails both comparisons.
TEST(AudioToggleButtons, StartStateFollowsTheStoredVolumes) {
  struct Case {
    std::optional<float> music, sound;
    State state;
    const char* sprite;
    Color colour;
  } cases[] = {
      {std::nullopt, std::nullopt, State::SoundsOn, "on", kActive},
      {0.0f, 1.0f, State::MusicOff, "music off", kActive},
      {1.0f, 0.0f, State::SoundsOn, "on", kActive},
      {0.0f, 0.0f, State::AudioOff, "off", kDisabled},
      {0.5f, 0.99f, State::AudioOff, "off", kDisabled},  // only exactly 1 is on
  };
  for (const Case& c : cases) {
    // In the trace, -1 marks a volume that was not stored.
    SCOPED_TRACE(testing::Message() << c.music.value_or(-1) << "/" << c.sound.value_or(-1));
    Buttons b(c.music, c.sound);
    EXPECT_EQ(b.audio->state, c.state);
    EXPECT_EQ(b.audio->graphic->sprite, c.sprite);
    EXPECT_EQ(b.audio->graphic->color, c.colour);
    EXPECT_EQ(b.music->isActive, c.music.value_or(1.0f) == 1.0f);
    // The music button leaves the scene's icon alone at the start, even when music is off; the
    // sound button sets its own at once.
    EXPECT_EQ(b.music->graphic->sprite, "scene sprite");
    EXPECT_EQ(b.sound->isActive, c.sound.value_or(1.0f) == 1.0f);
    EXPECT_EQ(b.sound->graphic->sprite, b.sound->isActive ? "sound on" : "sound off");
  }
}

// The order is SoundsOn, MusicOff, AudioOff and back. The first press stores music as 0, and the
// last one stores both volumes as 1, so the sound that began at 0 ends up on.
TEST(AudioToggleButtons, ThreePressesCycleBackWithBothVolumesOn) {
  Buttons b(1.0f, 0.0f);  // sounds are off, yet the button starts in SoundsOn
  b.audio->SwitchState();
  EXPECT_EQ(b.audio->state, State::MusicOff);
  EXPECT_FLOAT_EQ(VorlixAudioController::GetMusicVolume(b.world.engine()), 0.0f);
  EXPECT_EQ(b.world->prefs().get_string("settings_music"), "0");
  b.audio->SwitchState();
  EXPECT_EQ(b.audio->state, State::AudioOff);
  EXPECT_EQ(b.audio->graphic->color, kDisabled);
  b.audio->SwitchState();
  EXPECT_EQ(b.audio->state, State::SoundsOn);
  EXPECT_EQ(b.audio->graphic->sprite, "on");
  EXPECT_FLOAT_EQ(VorlixAudioController::GetMusicVolume(b.world.engine()), 1.0f);
  EXPECT_FLOAT_EQ(VorlixAudioController::GetSoundVolume(b.world.engine()), 1.0f);
}

// Starts from the defaults, with both on. One press turns the music off and now does replace the
// icon; two presses bring the sound back to where it was.
TEST(AudioToggleButtons, MusicAndSoundButtonsFlipTheirVolume) {
  Buttons b(std::nullopt, std::nullopt);
  b.music->SwitchState();
  EXPECT_FALSE(b.music->isActive);
  EXPECT_EQ(b.music->graphic->sprite, "music off");
  EXPECT_EQ(b.music->graphic->color, kDisabled);
  EXPECT_FLOAT_EQ(VorlixAudioController::GetMusicVolume(b.world.engine()), 0.0f);
  b.sound->SwitchState();
  b.sound->SwitchState();
  EXPECT_TRUE(b.sound->isActive);
  EXPECT_EQ(b.sound->graphic->sprite, "sound on");
  EXPECT_FLOAT_EQ(VorlixAudioController::GetSoundVolume(b.world.engine()), 1.0f);
}

// The flag is stored as the text "True", and the button shows its state by colour alone.
TEST(AudioToggleButtons, VibrationButtonStoresTheFlag) {
  Buttons off(std::nullopt, std::nullopt, false);
  EXPECT_FALSE(off.vibration->isActive);
  EXPECT_EQ(off.vibration->graphic->color, kDisabled);
  off.vibration->SwitchState();
  EXPECT_TRUE(off.vibration->isActive);
  EXPECT_EQ(off.vibration->graphic->color, kActive);
  EXPECT_EQ(off.world->prefs().get_string("settings_vibration"), "True");
  EXPECT_EQ(off.vibration->graphic->sprite, "scene sprite");
}

}  // namespace
}  // namespace pb::services

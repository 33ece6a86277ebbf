// The settings window: a card of three switches, the way home and a close button, and its gear.
#include <array>

#include "games/tower_smash/screens/look.h"
#include "games/tower_smash/screens/screens.h"
#include "games/tower_smash/vorlix_settings_window.h"
#include "services/vorlix_music_toggle_button.h"
#include "services/vorlix_sound_toggle_button.h"
#include "services/vorlix_vibration_toggle_button.h"

namespace pb::tower::screens {

namespace {

enum class Switch { Music, Sound, Vibration };

// Puts the switch's behaviour on the button, colouring its face by state.
template <class Toggle>
void attach(Button& button, const char* operation) {
  Toggle& t = button.object().add_component<Toggle>();
  t.graphic = button.object().find_child("Face")->get_component<Image>();
  t.activeColor = kGood;
  t.disableColor = kOff;
  const Ref<Toggle> r(&t);
  button.bind(operation, [r] {
    if (r) r->SwitchState();
  });
}

// One row: its label at the left, its switch at the right. Rows sit a fixed step apart with
// switches a size smaller than the step, so each control keeps a gap however tall the card is.
void switch_row(Object& card, Switch which, const char* name, const char* key, const char* icon, float y) {
  word(card, std::string(name) + "Label", {0.08f, y - 0.06f}, {0.6f, y + 0.06f}, key, 56, kInk, false).alignment =
      TextAlign::MiddleLeft;
  // The press is bound below, with the switch's own operation name.
  Button& b = ui::button(card, std::string(name) + "Toggle", {0.8f, y}, {0.8f, y},
                         ui::ButtonStyle{.face = kGood, .ink = kWhite, .corner = 60.0f, .depth = 0.0f, .icon = icon},
                         "", std::string(), [] {});
  b.object().get_component<UiRect>()->size_offset = {120.0f, 120.0f};
  switch (which) {
    case Switch::Music:
      attach<services::VorlixMusicToggleButton>(b, "MusicToggle");
      break;
    case Switch::Sound:
      attach<services::VorlixSoundToggleButton>(b, "SoundToggle");
      break;
    case Switch::Vibration:
      attach<services::VorlixVibrationToggleButton>(b, "VibrationToggle");
      break;
  }
}

}  // namespace

VorlixSettingsWindow& build_settings(Engine& engine, Object& canvas) {
  const ui::Panel panel = ui::panel(canvas, "SettingsWindow", {0.1f, 0.22f}, {0.9f, 0.78f}, card_style());
  VorlixSettingsWindow& settings = engine.create_object("Settings").add_component<VorlixSettingsWindow>();
  settings.panel = &panel.root;
  panel.root.add_component<VorlixSettingsShade>().window = &settings;
  const Ref<VorlixSettingsWindow> ref(&settings);
  word(panel.card, "Title", {0.05f, 0.84f}, {0.95f, 0.96f}, "game.settings", 72);
  switch_row(panel.card, Switch::Music, "Music", "game.music", "icon/music", 0.68f);
  switch_row(panel.card, Switch::Sound, "Sound", "game.sound", "icon/sound", 0.52f);
  switch_row(panel.card, Switch::Vibration, "Vibration", "game.vibration", "icon/vibration", 0.36f);
  home_button(panel.card, {0.3f, 0.14f}, 130.0f);
  icon_button(panel.card, "CloseButton", {0.7f, 0.14f}, 130.0f, kAccent, kWhite, "icon/check", "CloseSettings", [ref] {
    if (ref) ref->SetState(false);
  });
  icon_button(canvas, "SettingsButton", {0.92f, 0.965f}, 120.0f, Color{1.0f, 1.0f, 1.0f, 0.9f}, kInk, "icon/settings",
              "SettingsButton", [ref] {
                if (ref) ref->SetState(!ref->IsOpened());
              });
  return settings;
}

}  // namespace pb::tower::screens

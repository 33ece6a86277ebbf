// The panels of play: the level number, the controls of play, the settings panel.
#include "engine/core/prefs.h"
#include "engine/ui/back_closable.h"
#include "engine/ui/build.h"
#include "games/facade_colouring/dead_end_watch.h"
#include "games/facade_colouring/game_manager.h"
#include "games/facade_colouring/screens/widgets.h"

namespace pb::facade::screens {

// Builds the interface around play: the level number, the hud and the settings panel. Besides
// returning what they build, the hud and settings functions store pointers to their parts in the
// GameManager and the DeadEndWatch, which work on them later. The hud and settings start inactive,
// so other code has to show them. The level number hangs from the canvas itself, so it stays when
// the hud is hidden.
Text& build_level_number(Object& canvas) {
  return ink_text(canvas, "LevelText", {0.25f, 0.925f}, {0.75f, 0.985f}, "LEVEL 0", 72, true);
}

// Hidden under the start menu and the level-complete card, which have their own controls.
Object& build_hud(Object& canvas, GameManager& gm, DeadEndWatch& watch) {
  Object& hud = ui::span(canvas, "Hud", {0.0f, 0.0f}, {1.0f, 1.0f});
  gm.faceText = &ink_text(hud, "FaceText", {0.25f, 0.895f}, {0.75f, 0.93f}, "", 40, false);
  Object& restart = button(hud, "RestartButton", {0.03f, 0.925f}, {0.24f, 0.985f}, soft_button(), "RESTART", "",
                           "RestartLevel", call(gm, &GameManager::RestartLevel))
                        .object();
  // Shrinks the caption from soft_button's 52 to suit a button only 0.21 of the width. The text is
  // looked up in the subtree without a null check, so this button must keep a caption.
  restart.component_in_subtree<Text>()->font_size = 36;
  button(hud, "SettingsButton", {0.86f, 0.925f}, {0.97f, 0.985f}, soft_button(), "", "icon/settings", "SettingsPressed",
         call(gm, &GameManager::SettingsPressed));
  // Starts at 0.82, above the play band's top of 0.80, so the hint never covers the house.
  Object& hint = ui::span(hud, "NoWayLeft", {0.15f, 0.82f}, {0.85f, 0.875f});
  hint.add_component<Image>().color = Color{0.90f, 0.36f, 0.32f, 1.0f};
  ink_text(hint, "Label", {0.0f, 0.0f}, {1.0f, 1.0f}, "No way left", 48, true, Color::white());
  watch.hint = &hint;
  watch.restart = &restart;
  hud.set_active(false);
  return hud;
}

Object& build_settings(Object& canvas, GameManager& gm) {
  const ui::Panel settings_panel =
      ui::panel(canvas, "SettingsMenu", {0.10f, 0.30f}, {0.90f, 0.68f}, card_style(Color{0.10f, 0.12f, 0.20f, 0.62f}));
  Object* card = &settings_panel.card;
  Object& settings = settings_panel.root;
  ink_text(*card, "Title", {0.05f, 0.80f}, {0.95f, 0.95f}, "Settings", 64, true);
  ink_text(*card, "SoundLabel", {0.10f, 0.58f}, {0.55f, 0.76f}, "Sound", 52, false);
  Object& toggle_object = ui::span(*card, "SoundToggle", {0.60f, 0.58f}, {0.86f, 0.76f});
  Image& toggle_face = toggle_object.add_component<Image>();
  toggle_face.color = kButtonSoft;
  toggle_face.corner_radius = 28.0f;
  Toggle& toggle = toggle_object.add_component<Toggle>();
  Image& check = ui::image(toggle_object, "Check", {0.5f, 0.5f}, {0.5f, 0.5f}, kButton, "icon/check");
  check.ui_rect()->size_offset = {96.0f, 96.0f};  // square, centred on the switch of any shape
  toggle.checkmark = &check;
  // The toggle starts from the stored choice, so turning sound off lasts into the next level.
  toggle.set_is_on(canvas.engine()->prefs().get_int(kSoundKey, kSoundAbsent) == 1, false);
  // Bound after the starting state is set, so that first set_is_on cannot run this handler. The
  // new value is dropped because GameManager::SoundToggle takes no argument.
  toggle.bind("SoundToggle", [sound = call(gm, &GameManager::SoundToggle)](bool) { sound(); });
  button(*card, "RestartButton", {0.10f, 0.32f}, {0.90f, 0.50f}, soft_button(), "RESTART LEVEL", "", "RestartLevel",
         call(gm, &GameManager::RestartLevel));
  home_button(*card, {0.10f, 0.06f}, {0.30f, 0.24f});
  button(*card, "BackButton", {0.34f, 0.06f}, {0.90f, 0.24f}, main_button(), "BACK", "", "BackPressed",
         call(gm, &GameManager::BackPressed));
  // Closing through BackClosable runs the same operation as the BACK button, so both ways out must
  // stay in step.
  settings.add_component<BackClosable>().close = call(gm, &GameManager::BackPressed);
  settings.set_active(false);
  // The GameManager gets the toggle itself, since its handler is not passed the state.
  gm.soundTog = &toggle;
  return settings;
}

}  // namespace pb::facade::screens

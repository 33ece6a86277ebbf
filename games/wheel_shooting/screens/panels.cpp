// The banners and dialogs around play: level intro and completion, failure with its revive, more
// slow-motion tries, pause, settings, the privacy notice and the exit dialog.
#include <functional>
#include <string>

#include "engine/anim/animator.h"
#include "engine/ui/back_closable.h"
#include "games/wheel_shooting/revive_script.h"
#include "games/wheel_shooting/screens/look.h"
#include "games/wheel_shooting/screens/screens.h"
#include "games/wheel_shooting/setting_script.h"
#include "games/wheel_shooting/start_game_script.h"

namespace pb::wheel::screens {

namespace {

// Builds the overlays with their texts and buttons, and hands roots and changing texts to the two
// controllers in Context, whose operations the buttons call. Apart from the privacy notice, the
// panels are switched off once built, so showing one later means activating its root. Settings
// differs: its root goes back to the caller, and its switches drive a SettingScript on the panel
// itself. There a press sets bools on the track's animator, and the knob, a child of that track,
// reads them each frame and slides.
struct SwitchGraph {
  std::shared_ptr<const AnimatorGraph> graph = [] {
    auto g = std::make_shared<AnimatorGraph>();
    // SettingScript writes these two as opposites, while SwitchKnob reads only "right". The names
    // are plain strings on both sides, so a rename has to be made in all three places.
    g->add_bool("right").add_bool("left");
    return std::shared_ptr<const AnimatorGraph>(g);
  }();
};

// Both switches of an engine share this one graph; the on/off state lives in each track's own
// Animator.
std::shared_ptr<const AnimatorGraph> switch_graph(Engine& engine) { return engine.cache<SwitchGraph>().graph; }

// A switch: a track with the pointer's animator and a sliding knob.
Object& switch_row(Object& card, const std::string& name, float y, std::string_view caption, const char* sprite,
                   const std::string& operation, std::function<void()> fn) {
  icon(card, name + "Icon", {0.5f, 0.5f}, {-300.0f, y}, 92.0f, sprite, kSecondary);
  Text& label = text(card, name + "Label", {0.5f, 0.5f}, {-60.0f, y}, {300.0f, 100.0f}, caption, 58);
  label.alignment = TextAlign::MiddleLeft;
  Object& track = at(card, name + "Switch", {0.5f, 0.5f}, {250.0f, y}, {200.0f, 100.0f});
  // The off colour is just the starting look, since SwitchKnob::on_frame recolours the track from
  // the animator. The radius of 50 is half the track's height of 100, which makes the ends round.
  plate(track, SwitchKnob::kTrackOff, 50.0f);
  // The animator has to sit on the track itself: SwitchKnob looks for it on its parent, and
  // SettingScript on the object this function returns.
  track.add_component<Animator>(switch_graph(*card.engine()));
  track.add_component<Button>().bind(operation, std::move(fn));
  Object& knob = at(track, "Knob", {0.5f, 0.5f}, {-50.0f, 0.0f}, {84.0f, 84.0f});
  plate(knob, Color::white(), 42.0f, false);
  SwitchKnob& k = knob.add_component<SwitchKnob>();
  // The knob travels 50 either side of the track's centre. With half the track 100 wide and half
  // the knob 42, that leaves 100 - 50 - 42 = 8 units at each end, the same gap as above and below,
  // (100 - 84) / 2. Resize either one and these offsets need working out again.
  k.on_x = 50.0f;
  k.off_x = -50.0f;
  return track;
}

// What a revive says about the hearts left; outside the failed screen, which the revive hides.
void hearts_left_notice(const Context& c) {
  Object& hearts_left = notice(c.canvas, "HeartsLeft", {0.5f, 0.62f}, "No heart to spare", kHeart);
  c.round.HeartsLeft = &hearts_left;
  // Finds the text by the child names "Card" and "Text" inside the notice. If either is absent,
  // HeartsLeftText is left as it was.
  if (Object* banner_card = hearts_left.find_child("Card")) {
    if (Object* line = banner_card->find_child("Text")) c.round.HeartsLeftText = line->get_component<Text>();
  }
}

}  // namespace

void level_intro(const Context& c) {
  const ui::Panel intro = banner(c.canvas, "StartGameScreen", {0.5f, 0.62f}, {760.0f, 300.0f}, kInk.with_alpha(0.88f));
  StartGameScript& script = intro.root.add_component<StartGameScript>();
  // Both captions are placeholders: StartGameScript::on_enable rewrites them from the current
  // level whenever the intro is activated.
  script.LevelNo =
      &text(intro.card, "LevelNo", {0.5f, 0.5f}, {0.0f, 50.0f}, {700.0f, 130.0f}, "LEVEL 1", 104, Color::white());
  script.TargetText = &text(intro.card, "TargetText", {0.5f, 0.5f}, {0.0f, -75.0f}, {700.0f, 80.0f}, "Fill 2 wheels",
                            56, Color::rgba8(200, 210, 255), false);
  // Left off until a level starts. Activation is what runs the intro, and its script switches the
  // root off again, so both controllers below may hold the same object.
  intro.root.set_active(false);
  c.menu.startGameScreen = &intro.root;
  c.round.StartGameScreen = &intro.root;
}

void level_complete(const Context& c) {
  const ui::Panel complete = banner(c.canvas, "LevelComplete", {0.5f, 0.6f}, {820.0f, 480.0f}, kCard);
  Object& card = complete.card;
  icon(card, "Star", {0.5f, 1.0f}, {0.0f, -10.0f}, 190.0f, "icon/star", kGold);
  text(card, "Title", {0.5f, 0.5f}, {0.0f, 60.0f}, {780.0f, 90.0f}, "LEVEL", 60, kSoftInk);
  // Only this middle line changes from level to level, so it alone is handed to the controller;
  // "LEVEL" above and "COMPLETE!" below stay fixed.
  c.round.LevelCompleteText =
      &text(card, "LevelCompleteText", {0.5f, 0.5f}, {0.0f, -40.0f}, {780.0f, 130.0f}, "1", 120);
  text(card, "Done", {0.5f, 0.0f}, {0.0f, 70.0f}, {780.0f, 70.0f}, "COMPLETE!", 60, kGreen);
  complete.root.set_active(false);
  c.round.levelCompleteDial = &complete.root;
}

void failed_screen(const Context& c) {
  const ui::Panel failed = dialog(c.canvas, "FailedScreen", {860.0f, 760.0f});
  Object& card = failed.card;
  icon(card, "BrokenHeart", {0.5f, 1.0f}, {0.0f, -130.0f}, 170.0f, "icon/heart", Color::rgba8(200, 204, 220));
  text(card, "Title", {0.5f, 1.0f}, {0.0f, -290.0f}, {800.0f, 100.0f}, "Out of hearts", 76);
  text(card, "Hint", {0.5f, 1.0f}, {0.0f, -370.0f}, {800.0f, 70.0f}, "Try this wheel again?", 48, kSoftInk, false);
  // The two ways on from a failure: this one calls ReviveFun, the one below DelAllCircles. Both go
  // through on_round, which guards against a controller that no longer exists.
  button(card, "ReviveButton", {0.5f, 0.0f}, {0.0f, 250.0f}, {620.0f, 140.0f}, kGreen, "REVIVE", "", "ReviveFun",
         c.on_round(&BallScript::ReviveFun));
  button(card, "RestartButton", {0.5f, 0.0f}, {0.0f, 90.0f}, {620.0f, 120.0f}, kSoft, "RESTART LEVEL", "",
         "DelAllCircles", c.on_round(&BallScript::DelAllCircles));
  ReviveScript& revive = failed.root.add_component<ReviveScript>();
  // A child of the failed screen, so it disappears with it, unlike the hearts notice built at the
  // end on the canvas. The revive script and the round controller share this one object.
  Object& no_ads = notice(failed.root, "NoAds", {0.5f, 0.2f}, "No video right now", kInk);
  revive.NoAds = &no_ads;
  c.round.NoAds = &no_ads;
  failed.root.set_active(false);
  c.round.FailedScreen = &failed.root;
  hearts_left_notice(c);
}

void boost_screen(const Context& c) {
  const ui::Panel boost = dialog(c.canvas, "BoostScreen", {820.0f, 640.0f});
  boost.root.add_component<BackClosable>();
  text(boost.card, "Title", {0.5f, 1.0f}, {0.0f, -110.0f}, {780.0f, 100.0f}, "Slow motion", 76);
  text(boost.card, "Hint", {0.5f, 1.0f}, {0.0f, -210.0f}, {780.0f, 140.0f}, "Half speed until your next ball lands", 42,
       kSoftInk, false);
  button(boost.card, "GetTries", {0.5f, 0.0f}, {0.0f, 230.0f}, {600.0f, 140.0f}, kSecondary, "+5 TRIES", "",
         "updateBoostButtonClicked", c.on_round(&BallScript::updateBoostButtonClicked));
  // Hides the panel directly, without a controller operation, so closing it this way grants no
  // tries.
  button(boost.card, "Close", {1.0f, 1.0f}, {-60.0f, -60.0f}, {90.0f, 90.0f}, kSoft, "", "icon/close",
         "CloseBoostScreen", show_action(boost.root, false));
  boost.root.set_active(false);
  c.round.BoostScreen = &boost.root;
  // UpdateBoost must already be filled when this builder runs. If it is empty, the opening button
  // is skipped without an error and nothing here can show the panel.
  if (Object* more = c.round.UpdateBoost.get())
    more->add_component<Button>().bind("OpenBoostScreen", show_action(boost.root, true));
}

void pause_panel(const Context& c) {
  const ui::Panel pause = dialog(c.canvas, "PausePanel", {780.0f, 720.0f});
  // Back runs the same operation as the RESUME button, so both ways out of the pause take one path
  // through the menu controller.
  pause.root.add_component<BackClosable>().close = c.on_menu(&MainMenuScript::ResumeClicked);
  text(pause.card, "Title", {0.5f, 1.0f}, {0.0f, -120.0f}, {740.0f, 110.0f}, "Paused", 86);
  button(pause.card, "Resume", {0.5f, 0.5f}, {0.0f, 30.0f}, {560.0f, 140.0f}, kGreen, "RESUME", "", "ResumeClicked",
         c.on_menu(&MainMenuScript::ResumeClicked));
  button(pause.card, "QuitPause", {0.5f, 0.5f}, {0.0f, -140.0f}, {560.0f, 120.0f}, kSoft, "MENU", "", "QuitPauseDial",
         c.on_menu(&MainMenuScript::QuitPauseDial));
  home_button(pause.card, {0.5f, 0.0f}, {0.0f, 100.0f}, 110.0f);
  pause.root.set_active(false);
  c.menu.pausePanel = &pause.root;
}

Object& settings_panel(const Context& c, AudioSource& music) {
  const ui::Panel settings = dialog(c.canvas, "SettingsPanel", {820.0f, 640.0f});
  settings.root.add_component<BackClosable>();
  text(settings.card, "Title", {0.5f, 1.0f}, {0.0f, -100.0f}, {780.0f, 110.0f}, "Settings", 80);
  SettingScript& setting = settings.root.add_component<SettingScript>();
  // The switch actions capture a Ref instead of the raw pointer, so a press after the
  // SettingScript is gone finds null and does nothing.
  const Ref<SettingScript> ref(&setting);
  // The returned track carries the animator, which is why it can serve as the pointer that
  // MusicChange flips.
  setting.musicPointer = &switch_row(settings.card, "Music", 40.0f, "Music", "icon/music", "MusicChange", [ref] {
    if (SettingScript* s = ref.get()) s->MusicChange();
  });
  setting.soundPointer = &switch_row(settings.card, "Sound", -110.0f, "Sound", "icon/sound", "SoundChange", [ref] {
    if (SettingScript* s = ref.get()) s->SoundChange();
  });
  // SettingScript sets this source's volume and restarts it when music is switched back on.
  setting.gameplaySound = &music;
  button(settings.card, "Close", {0.5f, 0.0f}, {0.0f, 90.0f}, {400.0f, 110.0f}, kSecondary, "DONE", "", "CloseSettings",
         show_action(settings.root, false));
  settings.root.set_active(false);
  // No controller field keeps this root; the caller needs it to give menu_row something to open.
  return settings.root;
}

void privacy_notice(const Context& c) {
  const ui::Panel privacy = dialog(c.canvas, "Privacydial", {880.0f, 820.0f});
  Object& card = privacy.card;
  text(card, "Title", {0.5f, 1.0f}, {0.0f, -110.0f}, {820.0f, 100.0f}, "Your privacy", 76);
  // The sentence is broken by hand over three text objects, 60 units apart, so a change of wording
  // means splitting it again across Line1 to Line3.
  text(card, "Line1", {0.5f, 1.0f}, {0.0f, -230.0f}, {820.0f, 60.0f}, "This game shows no ads and", 44, kSoftInk,
       false);
  text(card, "Line2", {0.5f, 1.0f}, {0.0f, -290.0f}, {820.0f, 60.0f}, "keeps your progress on this", 44, kSoftInk,
       false);
  text(card, "Line3", {0.5f, 1.0f}, {0.0f, -350.0f}, {820.0f, 60.0f}, "device only.", 44, kSoftInk, false);
  button(card, "Policy", {0.5f, 0.0f}, {0.0f, 260.0f}, {720.0f, 110.0f}, kSoft, "READ THE POLICY", "", "PrivacyCLicked",
         c.on_menu(&MainMenuScript::PrivacyCLicked));
  button(card, "Ok", {0.5f, 0.0f}, {0.0f, 110.0f}, {720.0f, 130.0f}, kPrimary, "GOT IT", "", "ClosePrivacy",
         c.on_menu(&MainMenuScript::ClosePrivacy));
  // Unlike the other panels here, this root is not switched off after building. Its GOT IT button
  // calls ClosePrivacy on the menu controller, which holds the root through this field.
  c.menu.Privacydial = &privacy.root;
}

void exit_dialog(const Context& c) {
  // The one panel the back key opens, whoever hears it; on top of every other.
  const ui::Panel exit = dialog(c.canvas, "ExitDial", {820.0f, 560.0f});
  text(exit.card, "Title", {0.5f, 1.0f}, {0.0f, -120.0f}, {780.0f, 110.0f}, "Leave the game?", 74);
  // Centres at -190 and 190 with a width of 330 put the buttons at -355 to -25 and 25 to 355: a
  // gap of 50, inside the card's half width of 410.
  button(exit.card, "Quit", {0.5f, 0.0f}, {-190.0f, 120.0f}, {330.0f, 140.0f}, kPrimary, "QUIT", "", "ExitClciked",
         c.on_menu(&MainMenuScript::ExitClciked));
  button(exit.card, "Stay", {0.5f, 0.0f}, {190.0f, 120.0f}, {330.0f, 140.0f}, kGreen, "STAY", "", "CancleExit",
         c.on_menu(&MainMenuScript::CancleExit));
  exit.root.set_active(false);
  // Both controllers get the same root, so either can open or close the one dialog.
  c.menu.ExitDial = &exit.root;
  c.round.GameExitPanel = &exit.root;
}

}  // namespace pb::wheel::screens

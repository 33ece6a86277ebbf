// The play's heads-up display.
#include "engine/core/ambient_screen.h"
#include "engine/motion/tween.h"
#include "games/tower_smash/screens/look.h"
#include "games/tower_smash/screens/screens.h"

namespace pb::tower::screens {

namespace {

// A round badge with a number in it.
Text& badge(Object& bar, const char* name, float x, const Color& face, const Color& ink, const char* number) {
  // Anchored at the bar's mid-height with a fixed size of 120, so the circle stays round when the
  // bar's width changes. Only the number is returned, as the circle never needs updating.
  Object& o = square(bar, name, {x, 0.5f}, 120.0f);
  Image& circle = o.add_component<Image>();
  circle.color = face;
  circle.sprite = "icon/circle";
  return text(o, "Number", {0.0f, 0.0f}, {1.0f, 1.0f}, number, 54, ink);
}

}  // namespace

// Builds the display and returns pointers to the parts that change during play; build_interface
// shares them out between the player and the interface controller.
Hud build_hud(Object& canvas) {
  Hud hud;
  // The level bar: current level, progress, next level. It leaves the top-right corner to the
  // settings gear at every width.
  Object& bar = ui::span(canvas, "LevelBar", {0.2f, 0.915f}, {0.8f, 0.955f});
  Image& track = ui::image(bar, "Track", {0.1f, 0.25f}, {0.9f, 0.75f}, Color{1.0f, 1.0f, 1.0f, 0.45f});
  track.corner_radius = 20.0f;
  hud.progress = &ui::image(track.object(), "Fill", {0.0f, 0.0f}, {1.0f, 1.0f}, kWhite);
  // Progress is shown by the filled share of the image, so its rectangle keeps covering the track.
  hud.progress->type = Image::Type::Filled;
  hud.progress->fill_method = FillMethod::Horizontal;
  hud.currentLevel = &badge(bar, "CurrentLevel", 0.04f, kAccent, kWhite, "1");
  hud.nextLevel = &badge(bar, "NextLevel", 0.96f, kWhite, kInk, "2");
  hud.score = &text(canvas, "Score", {0.2f, 0.82f}, {0.8f, 0.9f}, "0", 120, kWhite);

  Image& tap = ui::image(canvas, "TapToPlay", {0.2f, 0.1f}, {0.8f, 0.16f}, Color{0.08f, 0.08f, 0.18f, 0.55f});
  tap.corner_radius = 40.0f;
  word(tap.object(), "Label", {0.0f, 0.0f}, {1.0f, 1.0f}, "game.tap_to_play", 60, kWhite);
  // Grows by 8 percent in 0.6 seconds and shrinks back in the next 0.6, without end.
  tweens(*canvas.engine())
      .scale(tap.object(), vec3(1.08f, 1.08f, 1.0f), 0.6f)
      .ease(Ease::QuadInOut)
      .loops(-1, LoopType::PingPong);
  hud.tapToPlay = &tap.object();
  tap.object().add_component<AmbientScreen>();  // until the first tap, only ambience moves

  // The combo bar, shown while a streak counts, and its running-out warning.
  Image& combo = ui::image(canvas, "Combo", {0.25f, 0.765f}, {0.75f, 0.785f}, Color{0.0f, 0.0f, 0.0f, 0.25f});
  hud.comboFill = &ui::image(combo.object(), "Fill", {0.0f, 0.0f}, {1.0f, 1.0f}, kWhite);
  hud.comboFill->type = Image::Type::Filled;
  // Starts empty, so no full bar flashes up when the first streak shows it.
  hud.comboFill->set_fill_amount(0.0f);
  // Anchors above 1 lie over the parent's top edge. The combo bar is 0.02 of the canvas high, so
  // 1.2 to 3.2 becomes 0.789 to 0.829 of the canvas.
  Object& warning = ui::span(combo.object(), "ComboWarning", {0.0f, 1.2f}, {1.0f, 3.2f});
  text(warning, "Label", {0.0f, 0.0f}, {1.0f, 1.0f}, "FIRE!", 48, kGold);
  tweens(*canvas.engine()).scale(warning, vec3(1.25f, 1.25f, 1.0f), 0.18f).loops(-1, LoopType::PingPong);
  // The warning has its own switch inside the combo object, so it appears only when both are on.
  warning.set_active(false);
  combo.object().set_active(false);
  hud.combo = &combo.object();
  hud.comboWarning = &warning;
  return hud;
}

// Returns the label, not the backing. The caller reaches the backing as the label's parent, so the
// label must stay its direct child.
Text& build_toast(Object& canvas) {
  Image& back = ui::image(canvas, "Toast", {0.25f, 0.62f}, {0.75f, 0.67f}, Color{0.08f, 0.08f, 0.18f, 0.85f});
  back.corner_radius = 40.0f;
  Text& t = text(back.object(), "Label", {0.0f, 0.0f}, {1.0f, 1.0f}, "", 48, kWhite, false);
  back.object().set_active(false);
  return t;
}

}  // namespace pb::tower::screens

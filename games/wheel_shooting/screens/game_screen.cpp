// The play area and the game screen over it: hearts, gems, pause, level, wheel count, the balls
// left and the slow-motion controls.
#include <string>

#include "engine/ui/ui_rect.h"
#include "games/wheel_shooting/screens/look.h"
#include "games/wheel_shooting/screens/screens.h"

namespace pb::wheel::screens {

namespace {

// Fills the round controller's Hearts and LeavingHearts in the same pass, so index i in both lists
// means the same slot. Each list must start empty for that index to match the slot number.
void top_bar(const Context& c, Object& hud) {
  Object& bar = at(hud, "TopBar", {0.5f, 1.0f}, {0.0f, -40.0f}, {1000.0f, 150.0f}, {0.5f, 1.0f});
  for (int i = 0; i < 2; ++i) {
    // Slot centres lie at 70 and 175 units from the bar's left edge; with a width of 96 that
    // leaves a gap of 9.
    Object& slot = at(bar, "HeartSlot" + std::to_string(i), {0.0f, 0.5f}, {70.0f + 105.0f * i, 0.0f}, {96.0f, 96.0f});
    // The faint heart sits on the slot itself, not on the Heart child, so switching the child off
    // leaves an empty place showing.
    Image& empty = slot.add_component<Image>();
    empty.sprite = "icon/heart";
    empty.color = Color::rgba8(255, 255, 255, 120);
    empty.raycast_target = false;
    c.round.Hearts.emplace_back(&icon(slot, "Heart", {0.5f, 0.5f}, {0.0f, 0.0f}, 96.0f, "icon/heart", kHeart).object());
    Image& leaving = icon(slot, "LeavingHeart", {0.5f, 0.5f}, {0.0f, 0.0f}, 96.0f, "icon/heart", kHeart);
    leaving.object().set_active(false);
    c.round.LeavingHearts.emplace_back(&leaving);
  }
  Object& gems = at(bar, "Gems", {0.5f, 0.5f}, {0.0f, 0.0f}, {250.0f, 104.0f});
  plate(gems, Color::rgba8(255, 255, 255, 220), 52.0f, false);
  icon(gems, "GemIcon", {0.0f, 0.5f}, {58.0f, 0.0f}, 72.0f, "icon/gem", kGemBlue);
  Text& gems_text = text(gems, "GemsText", {0.5f, 0.5f}, {35.0f, 0.0f}, {150.0f, 100.0f}, "0", 58);
  // The "0" is only a placeholder: the counter attached here follows the stored Gems value.
  follow_store(gems_text, "Gems");
  c.round.GemsText = &gems_text;
  button(bar, "PauseButton", {1.0f, 0.5f}, {-70.0f, 0.0f}, {110.0f, 110.0f}, Color::rgba8(255, 255, 255, 230), "",
         "icon/pause", "PauseCliced", c.on_menu(&MainMenuScript::PauseCliced));
}

void wheel_counters(const Context& c, Object& hud) {
  // The captions given here are starting values; the round controller receives each text so that
  // it can write the real numbers.
  c.round.levelText = &text(hud, "HudLevel", {0.5f, 1.0f}, {0.0f, -215.0f}, {700.0f, 80.0f}, "LEVEL 1", 60);
  Object& pill = at(hud, "WheelCount", {0.5f, 0.0f}, {0.0f, 445.0f}, {330.0f, 80.0f});
  plate(pill, Color::rgba8(40, 44, 72, 150), 40.0f, false);
  c.round.count_balls_text =
      &text(pill, "count_balls_text", {0.5f, 0.5f}, {-60.0f, 0.0f}, {90.0f, 80.0f}, "1", 50, Color::white());
  text(pill, "Of", {0.5f, 0.5f}, {0.0f, 0.0f}, {40.0f, 80.0f}, "/", 50, Color::white());
  c.round.total_balls_text =
      &text(pill, "total_balls_text", {0.5f, 0.5f}, {55.0f, 0.0f}, {90.0f, 80.0f}, "2", 50, Color::white());

  // The balls left for this wheel, in a row above the cannon.
  Object& row = at(hud, "Balls", {0.5f, 0.0f}, {0.0f, 345.0f}, {800.0f, 70.0f});
  // The number of icons comes from the controller's own array. Centres are 75 units apart from
  // -337.5, so the row is centred for ten icons: index 9 lands at +337.5. Another array size needs
  // another starting offset.
  for (std::size_t i = 0; i < c.round.balls.size(); ++i) {
    c.round.balls[i] = &icon(row, "Ball" + std::to_string(i), {0.5f, 0.5f},
                             {-337.5f + 75.0f * static_cast<float>(i), 0.0f}, 60.0f, "icon/circle", Color::white());
  }
}

void boost_controls(const Context& c, Object& hud) {
  // The corner radius of 85 is half of the 170 side, which makes the plate a circle.
  Object& boost = at(hud, "boostButton", {1.0f, 0.0f}, {-120.0f, 130.0f}, {170.0f, 170.0f});
  plate(boost, kSecondary, 85.0f);
  boost.add_component<Button>().bind("SLowDownTime", c.on_round(&BallScript::SLowDownTime));
  text(boost, "Slow", {0.5f, 0.5f}, {0.0f, 22.0f}, {170.0f, 70.0f}, "SLOW", 40, Color::white());
  Text& tries = text(boost, "TriesText", {0.5f, 0.5f}, {0.0f, -32.0f}, {170.0f, 70.0f}, "5", 52, Color::white());
  follow_store(tries, "SlowTries");
  c.round.TriesText = &tries;
  c.round.boostButton = &boost;
  // Bound to the boost screen once it exists.
  Object& more = at(hud, "UpdateBoost", {1.0f, 0.0f}, {-120.0f, 130.0f}, {170.0f, 170.0f});
  // This control has the same anchor, offset and size as boostButton, so the two cover one another
  // if both are active. The controller holds a reference to each.
  plate(more, kGold, 85.0f);
  text(more, "Plus", {0.5f, 0.5f}, {0.0f, 10.0f}, {170.0f, 100.0f}, "+5", 64, kInk);
  text(more, "Slow", {0.5f, 0.5f}, {0.0f, -45.0f}, {170.0f, 50.0f}, "SLOW", 32, kInk);
  c.round.UpdateBoost = &more;
}

}  // namespace

// Has to be built before the other screens, as interface() does, because later children of the
// canvas lie above it and take touches first.
void shoot_area(const Context& c) {
  // The whole play area, under everything else.
  Object& shoot = fill(c.canvas, "ShootArea");
  // The image is invisible but still receives touches, which gives the button a surface covering
  // the whole canvas.
  shoot.add_component<Image>().color = Color::clear();
  shoot.add_component<Button>().bind("HitBall", c.on_round(&BallScript::HitBall));
  c.round.btn = &shoot;
}

// The three groups of controls hang under one object, so MainMenuScript hides or shows them
// together through gameScreen.
void game_screen(const Context& c) {
  Object& hud = fill(c.canvas, "GameScreen");
  hud.add_component<UiGroup>();
  top_bar(c, hud);
  wheel_counters(c, hud);
  boost_controls(c, hud);
  c.menu.gameScreen = &hud;
}

}  // namespace pb::wheel::screens

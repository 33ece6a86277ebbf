// The cards: the start menu, the level-complete card and the card of a level that cannot be played.
// The start and complete cards sit low and leave the screen above them to the house (see the bands).
#include <algorithm>

#include "engine/ui/build.h"
#include "games/facade_colouring/game_manager.h"
#include "games/facade_colouring/screens/widgets.h"

namespace pb::facade::screens {

// Builds three cards on the canvas from the shared widgets, each element placed by fractions of
// its parent with 0 at the bottom. The start and complete cards take their top edge from the band
// constants, so changing a band moves its card too: here 0.36 - 0.03 = 0.33. Both return the
// panel's root rather than its card, and their buttons reach the GameManager through call().
Object& build_start_menu(Object& canvas, GameManager& gm) {
  const ui::Panel menu_panel = ui::panel(canvas, "Menu", {0.06f, 0.04f}, {0.94f, kStartBand.lo - 0.03f},
                                         card_style(Color{0.12f, 0.14f, 0.22f, 0.12f}));
  Object* card = &menu_panel.card;
  Object& menu = menu_panel.root;
  ink_text(*card, "Title", {0.05f, 0.70f}, {0.95f, 0.92f}, "Paint the house", 72, true);
  ink_text(*card, "Hint", {0.05f, 0.53f}, {0.95f, 0.68f}, "Swipe to roll over every cell", 40, false);
  home_button(*card, {0.10f, 0.10f}, {0.28f, 0.44f});
  button(*card, "PlayButton", {0.33f, 0.10f}, {0.90f, 0.44f}, main_button(), "PLAY", "icon/play", "GameStart",
         call(gm, &GameManager::GameStart));
  return menu;
}

Object& build_complete_card(Object& canvas, GameManager& gm) {
  const ui::Panel over_panel = ui::panel(canvas, "GameOver", {0.08f, 0.04f}, {0.92f, kCompleteBand.lo - 0.04f},
                                         card_style(Color{0.12f, 0.14f, 0.22f, 0.0f}));
  Object* card = &over_panel.card;
  Object& over = over_panel.root;
  ui::image(*card, "Star", {0.42f, 0.74f}, {0.58f, 0.97f}, Color::rgba8(255, 196, 64), "icon/star");
  ink_text(*card, "Title", {0.05f, 0.50f}, {0.95f, 0.72f}, "LEVEL COMPLETE", 68, true);
  home_button(*card, {0.10f, 0.10f}, {0.28f, 0.42f});
  button(*card, "NextButton", {0.33f, 0.10f}, {0.90f, 0.42f}, main_button(), "NEXT", "icon/play", "Next",
         call(gm, &GameManager::Next));
  return over;
}

// Takes no GameManager: the home button is its one control, and that works without a level
// running.
void build_broken_card(Object& canvas, int level, std::string_view error) {
  Object* card =
      &ui::panel(canvas, "LevelError", {0.06f, 0.30f}, {0.94f, 0.70f}, card_style(Color{0.10f, 0.12f, 0.20f, 0.62f}))
           .card;
  ink_text(*card, "Title", {0.05f, 0.78f}, {0.95f, 0.94f}, "Level " + std::to_string(level) + " cannot be played", 60,
           true);
  const std::vector<std::string> lines = wrap(error, 38);
  // Five lines are the most that fit, so the rest of a longer message is not shown.
  const std::size_t shown = std::min<std::size_t>(lines.size(), 5);
  for (std::size_t i = 0; i < shown; ++i) {
    const float top = 0.70f - 0.085f * static_cast<float>(i);
    ink_text(*card, "Error", {0.04f, top - 0.085f}, {0.96f, top}, lines[i], 38, false);
  }
  home_button(*card, {0.40f, 0.06f}, {0.60f, 0.24f});
}

}  // namespace pb::facade::screens

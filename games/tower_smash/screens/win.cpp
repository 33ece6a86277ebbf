// The win panel: the star, the level just won, Next, Share, home, and the confetti over the shade.
#include <array>

#include "games/tower_smash/screens/look.h"
#include "games/tower_smash/screens/screens.h"
#include "games/tower_smash/screens/win_confetti.h"
#include "games/tower_smash/vorlix_game_controller.h"
#include "games/tower_smash/vorlix_ui_controller.h"

namespace pb::tower::screens {

namespace {

// Behind the card (so its words stay readable) and in front of the shade.
Object& build_confetti(Object& shade) {
  constexpr std::array<Color, 5> kColours{kGold, kAccent, kGood, kShare, kWhite};
  Object& burst = ui::span(shade, "Confetti", {0.5f, 0.68f}, {0.5f, 0.68f});  // the card's top edge
  WinConfetti& confetti = burst.add_component<WinConfetti>();
  for (int i = 0; i < 48; ++i) {
    Image& piece =
        ui::image(burst, "Piece", {0.5f, 0.5f}, {0.5f, 0.5f}, kColours[static_cast<std::size_t>(i) % kColours.size()]);
    piece.corner_radius = 4.0f;
    confetti.add_piece(piece);
  }
  burst.set_active(false);
  return burst;
}

}  // namespace

WinPanel build_win(Object& canvas, const Ref<VorlixGameController>& game, const Ref<VorlixUIController>& ui) {
  WinPanel out;
  const ui::Panel panel = ui::panel(canvas, "WinPanel", {0.1f, 0.3f}, {0.9f, 0.7f}, card_style());
  out.confetti = &build_confetti(panel.root);
  // Children draw in order: moving the card to the end puts the confetti behind it.
  panel.card.set_parent(nullptr, false);
  panel.card.set_parent(&panel.root, false);
  Object& card = panel.card;
  Image& star = square(card, "Star", {0.5f, 0.8f}, 220.0f).add_component<Image>();
  star.color = kGold;
  star.sprite = "icon/star";
  out.level = &text(card, "LevelText", {0.05f, 0.5f}, {0.95f, 0.64f}, "", 68, kInk);
  caption_button(card, "NextButton", {0.3f, 0.26f}, {0.92f, 0.44f}, kGood, "game.next_level", "icon/play",
                 "ReplayLevelButton", [game] {
                   if (game) game->ReplayLevelButton();
                 });
  home_button(card, {0.15f, 0.35f}, 140.0f);
  caption_button(card, "ShareButton", {0.3f, 0.06f}, {0.92f, 0.22f}, kShare, "game.share", "", "ShareButton", [ui] {
    if (ui) ui->ShareButton();
  });
  out.root = &panel.root;
  return out;
}

}  // namespace pb::tower::screens

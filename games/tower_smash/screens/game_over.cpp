// The game-over panels: the revive offer with its countdown, and the counted-up final result.
#include "games/tower_smash/screens/look.h"
#include "games/tower_smash/screens/screens.h"
#include "games/tower_smash/vorlix_game_controller.h"
#include "games/tower_smash/vorlix_ui_controller.h"

namespace pb::tower::screens {

namespace {

// Builds the revive offer and stores its panel, countdown text and skip button in `out`. The
// handlers check their references before the call, so a tap after a controller is gone does
// nothing.
void build_revive(GameOverPanels& out, Object& shade, const Ref<VorlixGameController>& game,
                  const Ref<VorlixUIController>& ui) {
  // Unshaded, because the parent is already the full-canvas shade; a second one would darken the
  // game twice.
  const ui::Panel revive = ui::panel(shade, "ReviveGameOverPanel", {0.1f, 0.3f}, {0.9f, 0.7f}, card_style(false));
  word(revive.card, "Title", {0.05f, 0.8f}, {0.95f, 0.95f}, "game.continue", 72);
  Object& timer = square(revive.card, "Timer", {0.5f, 0.58f}, 220.0f);
  Image& ring = timer.add_component<Image>();
  ring.color = kAccent;
  ring.sprite = "icon/circle";
  // The "5" is only a starting text; the countdown is written through this pointer.
  out.reviveTimer = &text(timer, "Number", {0.0f, 0.0f}, {1.0f, 1.0f}, "5", 110, kWhite);
  caption_button(revive.card, "ReviveButton", {0.12f, 0.2f}, {0.88f, 0.36f}, kGood, "game.revive", "icon/play",
                 "ReviveAdsButton", [game] {
                   if (game) game->ReviveAdsButton();
                 });
  Object& skip = ui::span(revive.card, "SkipReviveButton", {0.3f, 0.04f}, {0.7f, 0.16f});
  // A clear image gives the bare caption a surface as large as the whole span to receive taps.
  skip.add_component<Image>().color = Color::clear();
  word(skip, "Label", {0.0f, 0.0f}, {1.0f, 1.0f}, "game.skip", 48, kInk);
  skip.add_component<Button>().bind("SkipRevive", [ui] {
    if (ui) ui->SkipRevive();
  });
  // Hidden at first; the interface controller gets it as skipReviveButton and decides when it
  // appears.
  skip.set_active(false);
  out.revive = &revive.root;
  out.skipRevive = &skip;
}

// Builds the final result. Both numbers start at "0" and are filled in through `out`.
void build_summary(GameOverPanels& out, Object& shade, const Ref<VorlixGameController>& game) {
  const ui::Panel summary = ui::panel(shade, "DefaultGameOverPanel", {0.1f, 0.28f}, {0.9f, 0.72f}, card_style(false));
  Object& card = summary.card;
  word(card, "Title", {0.05f, 0.82f}, {0.95f, 0.96f}, "game.game_over", 80, kAccent);
  word(card, "ScoreLabel", {0.05f, 0.7f}, {0.95f, 0.78f}, "game.score", 44, kOff, false);
  out.result = &text(card, "ResultScore", {0.05f, 0.5f}, {0.95f, 0.7f}, "0", 140, kInk);
  word(card, "BestLabel", {0.05f, 0.42f}, {0.6f, 0.5f}, "game.best_score", 44, kOff, false);
  out.best = &text(card, "BestScore", {0.6f, 0.42f}, {0.9f, 0.5f}, "0", 56, kGold);
  // Starts at 0.3 of the card's width to leave room for the home button centred at 0.15.
  caption_button(card, "ReplayButton", {0.3f, 0.1f}, {0.92f, 0.3f}, kAccent, "game.replay", "icon/play",
                 "ReplayLevelButton", [game] {
                   if (game) game->ReplayLevelButton();
                 });
  home_button(card, {0.15f, 0.2f}, 140.0f);
  out.summary = &summary.root;
}

}  // namespace

// Puts both panels under one shade, so switching `root` hides or shows the whole screen, while
// `revive` and `summary` select the panel within it.
GameOverPanels build_game_over(Object& canvas, const Ref<VorlixGameController>& game,
                               const Ref<VorlixUIController>& ui) {
  GameOverPanels out;
  Image& shade = ui::image(canvas, "GameOverPanel", {0.0f, 0.0f}, {1.0f, 1.0f}, kShade, "", true);
  build_revive(out, shade.object(), game, ui);
  build_summary(out, shade.object(), game);
  out.root = &shade.object();
  return out;
}

}  // namespace pb::tower::screens

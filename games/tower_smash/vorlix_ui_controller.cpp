// HUD updates, the revive countdown and the counted-up result.
#include "games/tower_smash/vorlix_ui_controller.h"

#include <array>
#include <charconv>
#include <cmath>

#include "device/vorlix_share_controller.h"
#include "engine/core/engine.h"
#include "engine/motion/juice.h"
#include "games/tower_smash/vorlix_game_controller.h"
#include "games/tower_smash/vorlix_platform.h"
#include "games/tower_smash/vorlix_player_controller.h"
#include "services/vorlix_multilanguage.h"

namespace pb::tower {

// Keeps the HUD in step with the play through the ball's events, and shows the game-over, revive
// and win panels when called directly. Delays, countdowns and the counted-up score run as routines
// whose handles are kept in members, so a newer request can stop an older one before both write to
// the same panel or text. Scores and the level index are read from VorlixGameController at the
// moment they are shown.
void set_number(Text& text, int value) {
  // Sixteen characters hold the longest 32-bit value, "-2147483648" with its 11, so the conversion
  // cannot run out of room and ec is not consulted.
  std::array<char, 16> digits{};
  const auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  text.set_text(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
}

namespace {
void number(const Ref<Text>& t, int value) {
  if (Text* text = t.get()) set_number(*text, value);
}
}  // namespace

void VorlixUIController::on_start() {
  show(gameOverPanel, false);
  show(winPanel, false);
  show(toast, false);
}

void VorlixUIController::on_enable() {
  // Subscribed before the test for a ball, so share messages still reach the toast when there is
  // none.
  share_token_ = device::VorlixShareController::onShareFeedback.subscribe(
      [this](const std::string& message) { ShowToast(message); });
  VorlixPlayerController* ball = playerController.get();
  if (ball == nullptr) return;
  subscribed_to_ = ball;
  destruct_token_ =
      ball->onPlayerDestructPlatform.subscribe([this](VorlixPlatform& p) { OnPlayerDestructPlatform(p); });
  started_token_ = ball->onGameStarted.subscribe([this] { OnGameStarted(); });
}

void VorlixUIController::on_disable() {
  if (VorlixPlayerController* ball = subscribed_to_.get()) {
    ball->onPlayerDestructPlatform.unsubscribe(destruct_token_);
    ball->onGameStarted.unsubscribe(started_token_);
  }
  device::VorlixShareController::onShareFeedback.unsubscribe(share_token_);
  subscribed_to_.reset();
}

void VorlixUIController::Init(int levelID, int totalPlatforms, int score) {
  totalPlatformsCount = totalPlatforms;
  number(currentLevelText, levelID);
  number(nextLevelText, levelID + 1);
  number(scoreText, score);
  if (Image* fill = levelProgressImage.get()) fill->set_fill_amount(0.0f);
}

void VorlixUIController::OnGameStarted() { show(tapToPlayObject, false); }

void VorlixUIController::OnPlayerDestructPlatform(VorlixPlatform& platform) {
  if (Image* fill = levelProgressImage.get(); fill != nullptr && totalPlatformsCount > 0) {
    // The bar follows the index of the smashed ring, which falls towards 0: index 3 of 12 gives 1
    // - 3/12 = 0.75, and index 0 fills it. The test above keeps a zero count out of the division.
    fill->set_fill_amount(1.0f - static_cast<float>(platform.platformIndex) / static_cast<float>(totalPlatformsCount));
  }
  number(scoreText, VorlixGameController::Score());
  if (Text* t = scoreText.get()) juice::punch_scale(t->object(), 0.16f, 0.18f);
}

void VorlixUIController::ShowGameOverPanel(bool showRevive) {
  DisableReviveCountdown();
  show(gameOverPanel, true);
  show(reviveGameOverPanel, false);
  show(defaultGameOverPanel, false);
  if (showRevive) {
    show(reviveGameOverPanel, true);
    if (Object* panel = reviveGameOverPanel.get()) appear(*panel, 0.08f);
    reviveCountdown = start_routine(ShowRevivePanel());
    return;
  }
  show(defaultGameOverPanel, true);
  if (Object* panel = defaultGameOverPanel.get()) appear(*panel, 0.08f);
  if (Text* result = resultScoreText.get()) result->set_text("0");
  number(bestScoreText, VorlixGameController::BestScore());
  // A count still running from an earlier panel would write to the same text as the new one, so it
  // is stopped first.
  stop_routine(fill_);
  fill_ = start_routine(FillTextSmooth(VorlixGameController::Score(), 1.0f));
}

// A panel still waiting for its delay is dropped first, so two calls in quick succession end in
// one panel, shown with the latest showRevive.
void VorlixUIController::OnGameOver(bool showRevive) {
  stop_routine(pending_panel_);
  pending_panel_ = {};
  if (Object* panel = gameOverPanel.get(); panel != nullptr && panel->own_active()) {
    ShowGameOverPanel(showRevive);
    return;
  }
  pending_panel_ = start_routine(show_after_break(showRevive));
}

Routine VorlixUIController::show_after_break(bool showRevive) {
  co_await seconds(BREAK_SECONDS);
  pending_panel_ = {};
  ShowGameOverPanel(showRevive);
}

void VorlixUIController::appear(Object& panel, float punch) {
  Object* found = panel.find_child("Card");
  Object& card = found != nullptr ? *found : panel;
  juice::punch_scale(card, punch, APPEAR_SECONDS);
  // The group is added the first time a card appears and found again afterwards. All panels share
  // settle_, so a new appearance ends the wait of the one before.
  UiGroup* group = card.get_component<UiGroup>();
  if (group == nullptr) group = &card.add_component<UiGroup>();
  group->interactable = false;
  stop_routine(settle_);
  settle_ = start_routine(settle(Ref<UiGroup>(group)));
}

Routine VorlixUIController::settle(Ref<UiGroup> group) {
  co_await real_seconds(APPEAR_SECONDS);
  if (UiGroup* g = group.get()) g->interactable = true;
}

// Shows 5, 4, 3, 2, 1, 0 for one second each, so the final panel comes after six seconds. The skip
// button appears with the 3, two seconds in.
Routine VorlixUIController::ShowRevivePanel() {
  int counter = 5;
  number(reviveTimer, counter);
  co_await seconds(1.0f);
  for (;;) {
    --counter;
    if (counter < 0) {
      show(reviveGameOverPanel, false);
      // Cleared before the call below, because ShowGameOverPanel stops whatever reviveCountdown
      // holds, and that would be this very routine.
      reviveCountdown = {};
      ShowGameOverPanel(false);
      co_return;
    }
    if (counter == 3) show(skipReviveButton, true);
    number(reviveTimer, counter);
    if (Text* t = reviveTimer.get()) juice::punch_scale(t->object(), 0.25f, 0.3f);
    co_await seconds(1.0f);
  }
}

void VorlixUIController::DisableReviveCountdown() {
  if (reviveCountdown) stop_routine(reviveCountdown);
  reviveCountdown = {};
}

void VorlixUIController::SkipRevive() {
  DisableReviveCountdown();
  show(reviveGameOverPanel, false);
  ShowGameOverPanel(false);
}

void VorlixUIController::DisableGameOverPanel() {
  // Cancels a panel still waiting out the break; otherwise it would open after this call had
  // closed everything.
  stop_routine(pending_panel_);
  pending_panel_ = {};
  show(gameOverPanel, false);
}

void VorlixUIController::ShowWinPanel() {
  show(winPanel, true);
  if (Object* panel = winPanel.get()) appear(*panel, 0.12f);
  if (Object* c = confetti.get()) c->set_active(true);
  if (Text* t = levelText.get()) {
    t->set_text(services::VorlixMultilanguage::FormatWord("game.level", VorlixGameController::CurrentLevelIndex() + 1));
  }
}

Routine VorlixUIController::FillTextSmooth(int value, float seconds_to_fill) {
  float progress = 0.0f;
  number(resultScoreText, 0);
  co_await next_frame();
  for (;;) {
    // Progress grows by the frame's share of the duration, and the last step writes the exact
    // value. At progress 0.5 a score of 45 gives 22.5, shown as 22.
    progress += engine().time().delta() / seconds_to_fill;
    if (progress >= 1.0f) {
      number(resultScoreText, value);
      co_return;
    }
    // Halves round to even, as the default rounding mode does.
    number(resultScoreText, static_cast<int>(std::nearbyint(static_cast<float>(value) * progress)));
    co_await next_frame();
  }
}

void VorlixUIController::ShareButton() { device::VorlixShareController::ShareMessage(); }

void VorlixUIController::ShowToast(std::string_view message) {
  Text* t = toastText.get();
  if (t == nullptr) return;
  t->set_text(message);
  show(toast, true);
  // Restarting the wait gives a second message its full time instead of what was left of the first
  // one's.
  stop_routine(toast_);
  toast_ = start_routine(hide_toast());
}

Routine VorlixUIController::hide_toast() {
  co_await real_seconds(TOAST_SECONDS);
  toast_ = {};
  show(toast, false);
}

}  // namespace pb::tower

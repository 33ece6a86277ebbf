// Which game a card promotes, its timing, and leaving with the game.
#include "games/tower_smash/cross_promo_card.h"

#include <array>
#include <charconv>
#include <string>

#include "device/game_catalogue.h"
#include "engine/core/engine.h"

namespace pb::tower {

void CrossPromoCard::on_create() {
  if (card) card->set_active(false);
  if (banner) banner->set_active(false);
  // The callback holds `this`, so the token is kept for on_destroy to end the subscription before
  // the card is gone. Leaving for another scene destroys the whole root, not just this object.
  scene_token_ = engine().active_scene_changed.subscribe([this](const std::string&, const std::string& now) {
    if (now != "Init" && now != "Game") pb::destroy(object().root());
  });
}

void CrossPromoCard::on_destroy() { engine().active_scene_changed.unsubscribe(scene_token_); }

void CrossPromoCard::present(bool rewarded) {
  // The collection's other games in turn; the first entry is this game.
  const auto games = device::game_catalogue();
  // Steps through entries 1 to size - 1 and wraps: with four games the calls give 1, 2, 3, 1. With
  // a single entry it falls back to 0, so the catalogue must hold at least one game.
  promoted_ = games.size() > 1 ? 1 + (promoted_ % static_cast<int>(games.size() - 1)) : 0;
  const auto& game = games[static_cast<std::size_t>(promoted_)];
  if (Text* t = title.get()) t->set_text(game.title);
  if (Text* t = tagline.get()) t->set_text(game.tagline);
  rewarded_ = rewarded;
  if (closeButton) closeButton->set_active(rewarded);
  if (card) card->set_active(true);
  // Stops the countdown of an earlier card, which would otherwise close this one too soon. Callers
  // therefore start their own routine only after present().
  stop_routine(running_);
}

void CrossPromoCard::ShowInterstitial() {
  present(false);
  running_ = start_routine(interstitial());
}

void CrossPromoCard::ShowRewarded(std::function<void(bool)> paid) {
  present(true);
  paid_ = std::move(paid);
  running_ = start_routine(rewarded());
}

void CrossPromoCard::ShowBanner(bool on) {
  if (Object* b = banner.get()) {
    if (on) {
      const auto games = device::game_catalogue();
      // The strip names the third entry, whatever the card promotes; with fewer than three games
      // it keeps the text it has.
      if (Text* t = bannerText.get(); t != nullptr && games.size() > 2) {
        t->set_text(std::string("Also try ") + std::string(games[2].title));
      }
    }
    b->set_active(on);
  }
}

Routine CrossPromoCard::interstitial() {
  if (Text* t = countdownText.get()) t->set_text("Tap to close");
  // Without a tap the card closes by itself once this wait is over.
  co_await real_seconds(INTERSTITIAL_SECONDS);
  finish(false);
}

Routine CrossPromoCard::rewarded() {
  // Shows 5, 4, 3, 2, 1 for a second each, so the reward is paid after five seconds, when the loop
  // has run out.
  for (int left = REWARDED_SECONDS; left > 0; --left) {
    if (Text* t = countdownText.get()) {
      std::array<char, 8> digits{};
      const auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), left);
      t->set_text("Reward in " + std::string(digits.data(), end));
    }
    co_await real_seconds(1.0f);
  }
  finish(true);
}

void CrossPromoCard::Close() {
  // A hidden card has nothing to finish, so a late tap does not reach the callback.
  if (!showing()) return;
  // An interstitial closes on a tap; a rewarded card only through its close button, unpaid.
  finish(false);
}

bool CrossPromoCard::on_back() {
  if (!showing()) return false;
  Close();
  return true;
}

// Both the countdowns and Close() end here. Only a rewarded card reports a result, and clearing
// rewarded_ makes it report once.
void CrossPromoCard::finish(bool rewarded_paid) {
  stop_routine(running_);
  running_ = {};
  if (card) card->set_active(false);
  if (rewarded_) {
    rewarded_ = false;
    // The callback is moved out and the member cleared before the call, so it may open another
    // rewarded card without its new callback being wiped afterwards.
    auto paid = std::move(paid_);
    paid_ = nullptr;
    if (paid) paid(rewarded_paid);
  }
}

}  // namespace pb::tower

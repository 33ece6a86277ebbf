// The full-screen card and the banner strip through which the cross-promotion module "shows" ads.
#pragma once

#include <functional>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/ui/graphic.h"

namespace pb::tower {

// Lives on the kept-alive advertising root made in "Init", so an interstitial shown on a replay
// stays up while the game scene reloads under it. The root removes itself once the player leaves
// the game for a scene that is neither "Init" nor "Game".
class CrossPromoCard : public Behaviour {
 public:
  static constexpr float INTERSTITIAL_SECONDS = 3.0f;
  static constexpr int REWARDED_SECONDS = 5;

  Ref<Object> card;  // the full-screen card; it takes every touch while shown
  Ref<Text> title;
  Ref<Text> tagline;
  Ref<Text> countdownText;
  Ref<Object> closeButton;  // rewarded only: closing early forfeits the reward
  Ref<Object> banner;
  Ref<Text> bannerText;

  void on_create() override;
  void on_destroy() override;
  // The back key closes a showing card as its own close does, and goes no further.
  bool on_back() override;

  void ShowInterstitial();
  // `paid(true)` after the whole countdown, `paid(false)` when the player closes it early.
  void ShowRewarded(std::function<void(bool)> paid);
  void ShowBanner(bool on);
  // The card's own button: closes an interstitial, or a rewarded card without its reward.
  void Close();

  [[nodiscard]] bool showing() const { return card && card->own_active(); }
  [[nodiscard]] int promoted_game() const { return promoted_; }

 private:
  void present(bool rewarded);
  void finish(bool rewarded_paid);
  Routine interstitial();
  Routine rewarded();

  RoutineHandle running_;
  std::function<void(bool)> paid_;
  bool rewarded_ = false;
  int promoted_ = 0;
  EventToken scene_token_ = 0;
};

}  // namespace pb::tower

// The ten operations of a module over the promotion card.
#include "games/tower_smash/cross_promo_module.h"

namespace pb::tower {

void CrossPromoModule::ShowBanner() {
  if (CrossPromoCard* c = card.get()) c->ShowBanner(true);
}

void CrossPromoModule::HideBanner() {
  if (CrossPromoCard* c = card.get()) c->ShowBanner(false);
}

void CrossPromoModule::DestroyBanner() { HideBanner(); }

void CrossPromoModule::ShowInterstitial() {
  CrossPromoCard* c = card.get();
  if (c == nullptr || !interstitialLoaded) return;
  // The ad is used up before it is shown, so another show needs a new request first.
  interstitialLoaded = false;
  c->ShowInterstitial();
}

// With no card or nothing loaded it returns without keeping or calling the callback.
void CrossPromoModule::ShowRewardedVideo(device::RewardedVideoCallback callback) {
  CrossPromoCard* c = card.get();
  if (c == nullptr || !rewardedLoaded) return;
  rewardedLoaded = false;
  rewardedVideoCallback = std::move(callback);
  // The lambda holds `this`, so the module must outlive the showing card. The member is emptied
  // before the call, which lets the callback request and show the next video.
  c->ShowRewarded([this](bool paid) {
    auto cb = std::move(rewardedVideoCallback);
    rewardedVideoCallback = nullptr;
    if (cb) cb(paid);
  });
}

}  // namespace pb::tower

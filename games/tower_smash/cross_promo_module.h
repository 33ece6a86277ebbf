// An advertising module of our own: it promotes the collection's other games on its own card.
#pragma once

#include "device/advertising_handler.h"
#include "engine/core/ref.h"
#include "games/tower_smash/cross_promo_card.h"

namespace pb::tower {

// Nothing is fetched from anywhere: a request "loads" at once while the card exists, a show uses
// the loaded ad up. No tracking happens, so the consent answer is never needed.
class CrossPromoModule : public device::AdvertisingHandler {
 public:
  explicit CrossPromoModule(Ref<CrossPromoCard> promoCard)
      : AdvertisingHandler(device::AdvertisingModules::CrossPromo), card(std::move(promoCard)) {}

  void Init(std::shared_ptr<const device::VorlixAdsData> settings) override { adsSettings = std::move(settings); }
  void ShowBanner() override;
  void HideBanner() override;
  void DestroyBanner() override;
  void RequestInterstitial() override { interstitialLoaded = static_cast<bool>(card); }
  void ShowInterstitial() override;
  [[nodiscard]] bool IsInterstitialLoaded() override { return interstitialLoaded && card; }
  void RequestRewardedVideo() override { rewardedLoaded = static_cast<bool>(card); }
  void ShowRewardedVideo(device::RewardedVideoCallback callback) override;
  [[nodiscard]] bool IsRewardedVideoLoaded() override { return rewardedLoaded && card; }

  Ref<CrossPromoCard> card;
  bool interstitialLoaded = false;
  bool rewardedLoaded = false;
};

}  // namespace pb::tower

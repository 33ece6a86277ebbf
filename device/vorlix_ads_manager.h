// The one entry point for banners, interstitials and rewarded videos, routed to each kind's module.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "device/advertising_handler.h"
#include "engine/core/behaviour.h"

namespace pb::device {

// No module ships with the game: every request is ignored and every "loaded?" answers false,
// until a module is added to advertisingModules (its callers need no change).
class VorlixAdsManager : public Behaviour {
 public:
  static inline VorlixAdsManager* instance = nullptr;
  std::shared_ptr<const VorlixAdsData> settings;
  std::vector<std::shared_ptr<AdvertisingHandler>> advertisingModules;
  static inline std::map<AdvertisingModules, std::shared_ptr<AdvertisingHandler>> advertisingLink;

  // The registered manager's settings; a default asset when there is none.
  [[nodiscard]] static const VorlixAdsData& Settings();
  [[nodiscard]] static bool IsModuleActive(AdvertisingModules kind);
  static void ShowBanner(AdvertisingModules kind);
  static void HideBanner(AdvertisingModules kind);
  static void DestroyBanner(AdvertisingModules kind);
  static void RequestInterstitial(AdvertisingModules kind);
  static void ShowInterstitial(AdvertisingModules kind);
  [[nodiscard]] static bool IsInterstitialLoaded(AdvertisingModules kind);
  static void RequestRewardBasedVideo(AdvertisingModules kind);
  // Without a module (or a loaded video) the callback is not called.
  static void ShowRewardBasedVideo(AdvertisingModules kind, RewardedVideoCallback callback);
  [[nodiscard]] static bool IsRewardBasedVideoLoaded(AdvertisingModules kind);

  void on_create() override;
  void on_start() override;
  void on_destroy() override;

 private:
  [[nodiscard]] static AdvertisingHandler* module(AdvertisingModules kind);
};

}  // namespace pb::device

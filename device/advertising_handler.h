// The interface an advertising module implements to serve one network.
#pragma once

#include <functional>
#include <memory>

#include "device/advertising_modules.h"
#include "device/vorlix_ads_data.h"

namespace pb::device {

// Called with true when the user earned the reward, false otherwise.
using RewardedVideoCallback = std::function<void(bool hasReward)>;

class AdvertisingHandler {
 public:
  // The network is fixed here and has no setter, because VorlixAdsManager files the handler under
  // this value and a later change would leave it under the wrong key.
  explicit AdvertisingHandler(AdvertisingModules module) : moduleType(module) {}
  virtual ~AdvertisingHandler() = default;
  AdvertisingHandler(const AdvertisingHandler&) = delete;
  AdvertisingHandler& operator=(const AdvertisingHandler&) = delete;

  [[nodiscard]] AdvertisingModules ModuleType() const { return moduleType; }

  // The base stores nothing: an implementation that wants the settings later must keep them
  // itself, writing `this->adsSettings` if its parameter has the same name as the member.
  virtual void Init(std::shared_ptr<const VorlixAdsData> adsSettings) = 0;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
  virtual void DestroyBanner() = 0;
  virtual void RequestInterstitial() = 0;
  virtual void ShowInterstitial() = 0;
  [[nodiscard]] virtual bool IsInterstitialLoaded() = 0;
  virtual void RequestRewardedVideo() = 0;
  virtual void ShowRewardedVideo(RewardedVideoCallback callback) = 0;
  [[nodiscard]] virtual bool IsRewardedVideoLoaded() = 0;

 protected:
  std::shared_ptr<const VorlixAdsData> adsSettings;
  // A place for an implementation to hold the callback of ShowRewardedVideo until the outcome is
  // known.
  RewardedVideoCallback rewardedVideoCallback;

 private:
  AdvertisingModules moduleType;
};

}  // namespace pb::device

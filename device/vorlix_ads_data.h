// The advertising settings asset: the module per kind, network identifiers, frequency rules.
#pragma once

#include <string>

#include "device/advertising_modules.h"

namespace pb::device {

// Identifiers are placeholders for the networks' test units; a shipped build puts its own here.
struct VorlixAdsData {
  struct AdsFrequensy {
    int showInterstitialDelay = 30;  // seconds between two interstitial attempts
    int minReviveScore = 10;
  };

  AdvertisingModules bannerType = AdvertisingModules::AdMob;
  AdvertisingModules interstitialType = AdvertisingModules::AdMob;
  AdvertisingModules rewardedVideoType = AdvertisingModules::AdMob;
  AdsFrequensy adsFrequensy;
  std::string androidPartnerAdsAppID = "1234567";
  std::string IOSPartnerAdsAppID = "1234567";
  std::string androidPartnerAdsBannerID = "banner";
  std::string IOSPartnerAdsBannerID = "banner";
  std::string androidPartnerAdsInterstitialID = "video";
  std::string IOSPartnerAdsInterstitialID = "video";
  std::string androidPartnerAdsRewardedVideoID = "rewardedVideo";
  std::string IOSPartnerAdsRewardedVideoID = "rewardedVideo";
  std::string androidAppID = "admob-test-app-android";
  std::string IOSAppID = "admob-test-app-ios";
  std::string androidBannerID = "admob-test-banner-android";
  std::string IOSBannerID = "admob-test-banner-ios";
  std::string androidInterstitialID = "admob-test-interstitial-android";
  std::string IOSInterstitialID = "admob-test-interstitial-ios";
  std::string androidRewardedVideoID = "admob-test-rewarded-android";
  std::string IOSRewardedVideoID = "admob-test-rewarded-ios";
  bool testMode = false;
  bool enableGDPR = false;
  std::string privacyLink;
  AdSizeType adSizeType = AdSizeType::Banner;
  BannerPosition adPosition = BannerPosition::Bottom;
};

}  // namespace pb::device

// Advertising requests routed by kind to the active modules.
#include "device/vorlix_ads_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace pb::device {

// The first manager with settings wins. A later one, or one without settings, removes itself and
// never becomes `instance`.
void VorlixAdsManager::on_create() {
  if (instance != nullptr && instance != this) {
    Log::warning("[AdsManager]: Module already exists!");
    pb::destroy(*this);
    return;
  }
  if (!settings) {
    Log::warning("[AdsManager]: Settings don't exist!");
    pb::destroy(*this);
    return;
  }
  instance = this;
}

void VorlixAdsManager::on_start() {
  // A removed duplicate still reaches its start before the end of the frame removes it.
  if (instance != this) return;
  // The map is static and outlives any single manager, so entries left by an earlier one are
  // dropped before this one's modules are filed.
  advertisingLink = {};
  for (const auto& m : advertisingModules) {
    if (!m) continue;
    m->Init(settings);
    // emplace keeps the entry already there. With two AdMob handlers in the list, both have had
    // Init called, but requests reach only the first.
    if (!advertisingLink.emplace(m->ModuleType(), m).second) {
      Log::error("[AdsManager]: Two modules serve the same network; the second is not used.");
    }
  }
}

void VorlixAdsManager::on_destroy() {
  // A rejected duplicate is destroyed too, and without this check it would unregister the manager
  // that is in use.
  if (instance == this) instance = nullptr;
}

const VorlixAdsData& VorlixAdsManager::Settings() {
  // Gives callers something to refer to when no manager is registered, so the returned reference
  // is valid in that case as well.
  static const VorlixAdsData defaults;
  return instance != nullptr && instance->settings ? *instance->settings : defaults;
}

// Every request goes through this lookup. It uses find because operator[] would add an empty entry
// for an unknown kind. The pointer is borrowed: the map keeps the ownership.
AdvertisingHandler* VorlixAdsManager::module(AdvertisingModules kind) {
  auto it = advertisingLink.find(kind);
  return it != advertisingLink.end() ? it->second.get() : nullptr;
}

bool VorlixAdsManager::IsModuleActive(AdvertisingModules kind) { return module(kind) != nullptr; }

void VorlixAdsManager::ShowBanner(AdvertisingModules kind) {
  if (AdvertisingHandler* m = module(kind)) m->ShowBanner();
}

void VorlixAdsManager::HideBanner(AdvertisingModules kind) {
  if (AdvertisingHandler* m = module(kind)) m->HideBanner();
}

void VorlixAdsManager::DestroyBanner(AdvertisingModules kind) {
  if (AdvertisingHandler* m = module(kind)) m->DestroyBanner();
}

void VorlixAdsManager::RequestInterstitial(AdvertisingModules kind) {
  // Nothing is requested while a loaded interstitial is still waiting to be shown.
  if (AdvertisingHandler* m = module(kind); m && !m->IsInterstitialLoaded()) m->RequestInterstitial();
}

void VorlixAdsManager::ShowInterstitial(AdvertisingModules kind) {
  // A show without a loaded interstitial is dropped, not queued, so the caller has to ask again
  // later.
  if (AdvertisingHandler* m = module(kind); m && m->IsInterstitialLoaded()) m->ShowInterstitial();
}

bool VorlixAdsManager::IsInterstitialLoaded(AdvertisingModules kind) {
  AdvertisingHandler* m = module(kind);
  return m != nullptr && m->IsInterstitialLoaded();
}

void VorlixAdsManager::RequestRewardBasedVideo(AdvertisingModules kind) {
  if (AdvertisingHandler* m = module(kind); m && !m->IsRewardedVideoLoaded()) m->RequestRewardedVideo();
}

void VorlixAdsManager::ShowRewardBasedVideo(AdvertisingModules kind, RewardedVideoCallback callback) {
  // The callback is moved only once the module is found and its video loaded.
  if (AdvertisingHandler* m = module(kind); m && m->IsRewardedVideoLoaded()) m->ShowRewardedVideo(std::move(callback));
}

bool VorlixAdsManager::IsRewardBasedVideoLoaded(AdvertisingModules kind) {
  AdvertisingHandler* m = module(kind);
  return m != nullptr && m->IsRewardedVideoLoaded();
}

}  // namespace pb::device

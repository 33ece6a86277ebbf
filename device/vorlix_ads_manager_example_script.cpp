// The advertising example panel.
#include "device/vorlix_ads_manager_example_script.h"

#include "device/vorlix_ads_manager.h"
#include "engine/core/log.h"
#include "engine/ui/gui.h"

namespace pb::device {

void VorlixAdsManagerExampleScript::on_create() {
  // The lambda holds `this`, so the subscription must not outlive the object; the token is kept
  // for on_destroy to end it.
  log_token_ = Log::subscribe([this](LogLevel, std::string_view line) {
    text.append(line);
    text.push_back('\n');
  });
  subscribed_ = true;
}

void VorlixAdsManagerExampleScript::on_destroy() {
  // The flag, not the token's value, tells whether there is a subscription to end.
  if (subscribed_) Log::unsubscribe(log_token_);
  subscribed_ = false;
}

void VorlixAdsManagerExampleScript::on_gui(Gui& gui) {
  const vec2 screen = gui.screen_size();
  const float w = screen.x * 0.5f;
  // Two columns fill the width and three rows share half the height: on a 1080 by 1920 screen each
  // button is 540 by 320.
  const float h = screen.y * 0.5f / 3.0f;
  // Fetched on each call, so the buttons use the kinds set in the current settings.
  const VorlixAdsData& s = VorlixAdsManager::Settings();
  if (gui.button({0, 0, w, h}, "Show Banner")) VorlixAdsManager::ShowBanner(s.bannerType);
  if (gui.button({w, 0, w, h}, "Destroy Banner")) VorlixAdsManager::DestroyBanner(s.bannerType);
  if (gui.button({0, h, w, h}, "Request Interstitial")) VorlixAdsManager::RequestInterstitial(s.interstitialType);
  if (gui.button({w, h, w, h}, "Show Interstitial")) VorlixAdsManager::ShowInterstitial(s.interstitialType);
  if (gui.button({0, 2 * h, w, h}, "Request Video")) VorlixAdsManager::RequestRewardBasedVideo(s.rewardedVideoType);
  if (gui.button({w, 2 * h, w, h}, "Show Video")) {
    // The outcome is only logged; no reward is granted here.
    VorlixAdsManager::ShowRewardBasedVideo(
        s.rewardedVideoType, [](bool hasReward) { Log::info(hasReward ? "You get REWARD!" : "NO REWARD!"); });
  }
}

}  // namespace pb::device

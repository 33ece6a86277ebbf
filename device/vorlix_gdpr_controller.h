// The consent screen: asks once per installation for consent to personalised advertising.
#pragma once

#include <memory>
#include <string_view>

#include "device/vorlix_ads_data.h"
#include "engine/core/behaviour.h"
#include "engine/core/prefs.h"

namespace pb::device {

// Sits in the scene before the game's first one in the build order and passes on to it.
class VorlixGDPRController : public Behaviour {
 public:
  static constexpr std::string_view PREFS_NAME = "GDPR";
  static constexpr std::string_view PRIVACY_LINK = "https://policies.google.com/technologies/ads";

  std::shared_ptr<const VorlixAdsData> adsData;
  Ref<Object> gdprPanel;

  // The answer of the panel's two buttons.
  void SetGDPRState(bool state);
  void OpenPrivacyLink();
  // True once the user consented; false before an answer and after a refusal.
  [[nodiscard]] static bool GetGDPRState(const PrefStore& prefs);

  void on_create() override;

 private:
  void load_next_scene();
};

}  // namespace pb::device

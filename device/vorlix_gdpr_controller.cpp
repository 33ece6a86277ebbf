// Consent decision at start-up and the stored answer.
#include "device/vorlix_gdpr_controller.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"

namespace pb::device {

// Either shows the consent panel at creation or passes straight on to the next scene, and stores
// the panel's answer as 1 or 0. The presence of the key means the question was answered, while its
// value holds the answer, so a refusal is not asked again.
void VorlixGDPRController::on_create() {
  if (!adsData) {
    Log::error("[GDPRController]: Ads Data doesn't selected!");
    return;
  }
  if (!adsData->enableGDPR || engine().prefs().has_key(PREFS_NAME)) {
    load_next_scene();
    return;
  }
  if (gdprPanel) gdprPanel->set_active(true);
}

void VorlixGDPRController::SetGDPRState(bool state) {
  engine().prefs().set_int(PREFS_NAME, state ? 1 : 0);
  if (gdprPanel) gdprPanel->set_active(false);
  load_next_scene();
}

void VorlixGDPRController::OpenPrivacyLink() { Platform::browser().open_url(PRIVACY_LINK); }

bool VorlixGDPRController::GetGDPRState(const PrefStore& prefs) {
  return prefs.has_key(PREFS_NAME) && prefs.get_int(PREFS_NAME) == 1;
}

void VorlixGDPRController::load_next_scene() {
  Engine& e = engine();
  const int next = e.active_scene_index() + 1;
  // The scene count is an exclusive bound: with 3 scenes, index 2 gives next = 3 and stays here.
  if (next <= 0 || next >= static_cast<int>(e.registry().scene_count())) {
    Log::error("[GDPRController]: No scene follows \"{}\" in the build order; the consent screen stays.",
               e.active_scene_name());
    return;
  }
  e.load_scene(next);
}

}  // namespace pb::device

// The share sequence over the device bridge.
#include "device/vorlix_share_controller.h"

#include "engine/core/log.h"
#include "engine/platform/platform.h"

namespace pb::device {

// Runs one share at a time through a single registered controller: the static entry point starts a
// routine on that instance, which sends a text intent over the bridge and then waits for the
// player to return. isProcessing is set for the length of the routine and turns further requests
// away, while focus changes feed the wait at its end.
void VorlixShareController::on_create() { instance = this; }

void VorlixShareController::on_destroy() {
  // A newer controller may have registered itself already, and destroying an older one must not
  // clear it.
  if (instance == this) instance = nullptr;
}

const VorlixShareSettings& VorlixShareController::ShareData() {
  static const VorlixShareSettings defaults;
  return instance != nullptr && instance->shareData ? *instance->shareData : defaults;
}

void VorlixShareController::ShareMessage() {
  if (instance == nullptr) {
    Log::error("[Share] No share controller exists; nothing is shared.");
    return;
  }
  if (!instance->isProcessing) instance->start_routine(instance->ShareScreenshot(ShareData().shareMessageAndroid));
}

Routine VorlixShareController::ShareScreenshot(std::string content) {
  isProcessing = true;
  co_await end_of_frame();
  DeviceBridge& bridge = Platform::bridge();
  constexpr std::string_view kIntent = "android.content.Intent";
  BridgeHandle intent = bridge.construct(kIntent);
  bridge.call(intent, "setAction", {bridge.get_static(kIntent, "ACTION_SEND")});
  bridge.call(intent, "setType", {std::string("text/plain")});
  bridge.call(intent, "putExtra", {bridge.get_static(kIntent, "EXTRA_TEXT"), content});
  const BridgeValue activity = bridge.get_static(DeviceBridge::player_class, "currentActivity");
  const BridgeValue chooser = bridge.call_static(kIntent, "createChooser", {intent, std::string("Share")});
  // Without an activity nothing is opened, but the routine still runs on to clear isProcessing.
  if (const auto* a = std::get_if<BridgeHandle>(&activity)) {
    bridge.call(*a, "startActivity", {chooser});
    // A phone shows its own sheet; elsewhere the bridge put the text on the clipboard.
    const RuntimePlatform where = Platform::running_platform();
    if (where != RuntimePlatform::Android && where != RuntimePlatform::IPhonePlayer) {
      onShareFeedback.raise(std::string(COPIED_FEEDBACK));
    }
  }
  // Focus may still be held just after the sheet is requested, so testing it at once could end the
  // wait too early.
  co_await real_seconds(1.0f);
  co_await until([this] { return isFocus; });
  isProcessing = false;
}

}  // namespace pb::device

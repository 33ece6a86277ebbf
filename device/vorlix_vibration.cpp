// Vibration over the device bridge.
#include "device/vorlix_vibration.h"

namespace pb::device {

// Reaches the phone's vibrator through bridge handles that are looked up once and kept in static
// fields. The calls that need a handle first check for a phone platform and then run ensure_init,
// which takes the activity and asks it for the vibrator and the application context. The plain
// Vibrate goes straight to the platform and needs none of this.
void VorlixVibration::ensure_init() {
  if (inited_) return;
  // Set before the lookups, so a failed one is not repeated until reset clears the flag.
  inited_ = true;
  DeviceBridge& bridge = Platform::bridge();
  // The player class itself is only a name on this bridge; its static field is what is used.
  const BridgeValue activity = bridge.get_static(DeviceBridge::player_class, "currentActivity");
  if (const auto* a = std::get_if<BridgeHandle>(&activity)) currentActivity = *a;
  // The other two handles are asked from the activity, so without it they stay empty.
  if (!currentActivity) return;
  const BridgeValue service = bridge.call(currentActivity, "getSystemService", {std::string("vibrator")});
  if (const auto* v = std::get_if<BridgeHandle>(&service)) vibrator = *v;
  const BridgeValue app = bridge.call(currentActivity, "getApplicationContext");
  if (const auto* c = std::get_if<BridgeHandle>(&app)) context = *c;
}

void VorlixVibration::reset() {
  inited_ = false;
  playerClass.reset();
  currentActivity.reset();
  vibrator.reset();
  context.reset();
}

bool VorlixVibration::IsOnMobile() {
  const RuntimePlatform p = Platform::running_platform();
  return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

void VorlixVibration::Vibrate() { Platform::vibrate(); }

void VorlixVibration::Vibrate(std::int64_t milliseconds) {
  if (!IsOnMobile()) return;
  ensure_init();
  Platform::bridge().call(vibrator, "vibrate", {milliseconds});
}

void VorlixVibration::Vibrate(const std::vector<std::int64_t>& pattern, int repeat) {
  if (!IsOnMobile()) return;
  ensure_init();
  Platform::bridge().call(vibrator, "vibrate", {pattern, std::int32_t{repeat}});
}

bool VorlixVibration::HasVibrator() {
  if (!IsOnMobile()) return false;
  ensure_init();
  DeviceBridge& bridge = Platform::bridge();
  const BridgeValue name = bridge.get_static("android.content.Context", "VIBRATOR_SERVICE");
  // Asks for the service again through the application context, so the answer does not depend on
  // the kept vibrator handle.
  const BridgeValue service = bridge.call(context, "getSystemService", {name});
  const auto* handle = std::get_if<BridgeHandle>(&service);
  if (handle == nullptr || !*handle) return false;
  const BridgeValue has = bridge.call(*handle, "hasVibrator");
  const auto* b = std::get_if<bool>(&has);
  // A reply that holds no bool counts as having no vibrator.
  return b != nullptr && *b;
}

void VorlixVibration::Cancel() {
  if (!IsOnMobile()) return;
  ensure_init();
  Platform::bridge().call(vibrator, "cancel");
}

}  // namespace pb::device

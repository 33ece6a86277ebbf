// The device's vibrator, reached through the device bridge; offered, though no game calls it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/platform/platform.h"

namespace pb::device {

class VorlixVibration {
 public:
  // The engine's default vibration.
  static void Vibrate();
  static void Vibrate(std::int64_t milliseconds);
  static void Vibrate(const std::vector<std::int64_t>& pattern, int repeat);
  // False off a phone, without touching the bridge.
  [[nodiscard]] static bool HasVibrator();
  static void Cancel();
  [[nodiscard]] static bool IsOnMobile();

  static inline BridgeHandle playerClass;
  static inline BridgeHandle currentActivity;
  static inline BridgeHandle vibrator;
  static inline BridgeHandle context;

  // Forgets the handles, so the next use asks the bridge again (a new bridge in tests).
  static void reset();

 private:
  static void ensure_init();
  static inline bool inited_ = false;
};

}  // namespace pb::device

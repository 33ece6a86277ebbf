// Sharing a text through the device's share sheet, one share at a time.
#pragma once

#include <memory>
#include <string>

#include "device/vorlix_share_settings.h"
#include "engine/core/behaviour.h"

namespace pb::device {

class VorlixShareController : public Behaviour {
 public:
  static inline VorlixShareController* instance = nullptr;
  std::shared_ptr<const VorlixShareSettings> shareData;
  bool isProcessing = false;
  bool isFocus = true;

  // The instance's settings; a default asset when there is none.
  [[nodiscard]] static const VorlixShareSettings& ShareData();
  // Ignored while a share is under way (from its start until the player is back, at least a
  // second of real time after the sheet opened).
  static void ShareMessage();
  // Shares text only, whatever its name says.
  Routine ShareScreenshot(std::string content);

  void on_create() override;
  void on_destroy() override;
  void on_focus(bool focused) override { isFocus = focused; }
};

}  // namespace pb::device

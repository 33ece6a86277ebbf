// Sharing a text through the device's share sheet, one share at a time.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "device/vorlix_share_settings.h"
#include "engine/core/behaviour.h"
#include "engine/core/event.h"

namespace pb::device {

class VorlixShareController : public Behaviour {
 public:
  static inline VorlixShareController* instance = nullptr;
  std::shared_ptr<const VorlixShareSettings> shareData;
  bool isProcessing = false;
  bool isFocus = true;
  // What a share did, for a short note on screen where no share sheet shows it (the desktop copies
  // the text to the clipboard: "Link copied").
  static inline Event<const std::string&> onShareFeedback;
  static constexpr std::string_view COPIED_FEEDBACK = "Link copied";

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

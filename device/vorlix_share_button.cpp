// The share button.
#include "device/vorlix_share_button.h"

#include "device/vorlix_share_controller.h"

namespace pb::device {

// Hides its own object at creation when the share settings disable sharing; a press forwards to
// the share controller.
void VorlixShareButton::on_create() {
  if (!VorlixShareController::ShareData().isShareEnabled) object().set_active(false);
}

void VorlixShareButton::ShareDefaultMessage() { VorlixShareController::ShareMessage(); }

}  // namespace pb::device

// The action-list button.
#include "device/vorlix_ux_button.h"

namespace pb::device {

// Gathers click actions in onClick and gives the base button a callback that raises it, so one
// click runs the subscribers.
VorlixUXButton& VorlixUXButton::bind(std::string operation, std::function<void()> fn) {
  operation_ = std::move(operation);
  if (fn) onClick.subscribe(std::move(fn));
  return *this;
}

void VorlixUXButton::OnClick(std::function<void()> /*callback*/) {
  VorlixBaseButton::OnClick([this] { onClick.raise(); });
}

}  // namespace pb::device

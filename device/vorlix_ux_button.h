// A press-animated button firing its bound action list after the release animation.
#pragma once

#include <functional>
#include <string>

#include "device/vorlix_base_button.h"
#include "engine/core/event.h"

namespace pb::device {

class VorlixUXButton : public VorlixBaseButton {
 public:
  Event<> onClick;

  // Subscribes `fn` and names the operation it stands for (scene dump, input scripts).
  VorlixUXButton& bind(std::string operation, std::function<void()> fn);
  // The passed callback is ignored: the click fires onClick.
  void OnClick(std::function<void()> callback) override;
};

}  // namespace pb::device

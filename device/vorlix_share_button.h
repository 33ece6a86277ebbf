// A share button: hidden unless sharing is enabled, a press shares the default message.
#pragma once

#include "engine/core/behaviour.h"

namespace pb::device {

class VorlixShareButton : public Behaviour {
 public:
  void ShareDefaultMessage();
  void on_create() override;
};

}  // namespace pb::device

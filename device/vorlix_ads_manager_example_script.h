// A test aid: buttons for every advertising request and the log shown as text.
#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"

namespace pb::device {

class VorlixAdsManagerExampleScript : public Behaviour {
 public:
  // Every logged message, each followed by a line break.
  std::string text;

  void on_create() override;
  void on_destroy() override;
  void on_gui(Gui& gui) override;

 private:
  EventToken log_token_ = 0;
  bool subscribed_ = false;
};

}  // namespace pb::device

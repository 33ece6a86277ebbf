// SteerHint: tells a player once a race, on its first flight, that the finger still steers.
#pragma once

#include "engine/core/behaviour.h"

namespace pb::slide {

// On the heads-up display; shows `hint` when the player first leaves the slide and hides it when
// the rider is back in one or after a few seconds.
class SteerHint : public Behaviour {
 public:
  Ref<Object> hint;
  float seconds = 3.0f;

  void on_frame() override;

 private:
  bool shown_ = false;
  float left_ = 0.0f;
};

}  // namespace pb::slide

// DisableChar: on each menu preview model; it is drawn only while its parent's name is the stored
// "CurrentChar".
#pragma once

#include "engine/core/behaviour.h"

namespace pb::arena {

class DisableChar : public Behaviour {
 public:
  void on_frame() override;
  [[nodiscard]] bool shown() const { return shown_ == 1; }

 private:
  int shown_ = -1;  // -1 until the first frame decides
};

}  // namespace pb::arena

// Move: the roller driven by the arrow keys "up", "down", "right", "left".
#pragma once

#include "games/facade_colouring/roller_motion.h"

namespace pb::facade {

class Move : public RollerMotion {
 public:
  void on_frame() override;
};

}  // namespace pb::facade

// destroyAfterTime: the tap hint that fades out on the first tap anywhere.
#pragma once

#include "engine/core/behaviour.h"

namespace pb::arena {

class destroyAfterTime : public Behaviour {
 public:
  void on_frame() override;
  Routine DE();

 private:
  bool Done = false;
};

}  // namespace pb::arena

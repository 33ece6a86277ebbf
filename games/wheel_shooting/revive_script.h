// ReviveScript: the failure screen's offer to revive; it requests no advertisement.
#pragma once

#include "engine/core/behaviour.h"

namespace pb::wheel {

class ReviveScript : public Behaviour {
 public:
  Ref<Object> NoAds;

  void on_enable() override;
  void NoAdsfun();

 private:
  Routine NoAdsRoutine();
};

}  // namespace pb::wheel

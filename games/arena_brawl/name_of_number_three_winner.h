// NameOfNumberThreeWinner: the third place on the podium.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/ui/graphic.h"

namespace pb::arena {

class NameOfNumberThreeWinner : public Behaviour {
 public:
  void on_create() override;
  void on_frame() override;

 private:
  Ref<Text> txt;
};

}  // namespace pb::arena

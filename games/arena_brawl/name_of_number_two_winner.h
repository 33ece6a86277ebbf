// NameOfNumberTwoWinner: the second place on the podium, the last opponent out.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/ui/graphic.h"

namespace pb::arena {

class NameOfNumberTwoWinner : public Behaviour {
 public:
  void on_create() override;
  void on_frame() override;

 private:
  Ref<Text> txt;
};

}  // namespace pb::arena

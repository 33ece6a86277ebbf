// NameOfNumberOneWinner: the first place on the podium, the player.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/ui/graphic.h"

namespace pb::arena {

class NameOfNumberOneWinner : public Behaviour {
 public:
  void on_create() override;
  void on_frame() override;

 private:
  Ref<Text> txt;
};

}  // namespace pb::arena

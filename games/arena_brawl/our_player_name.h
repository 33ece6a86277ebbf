// OurPlayerName: the stored player name over the player in a match.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/ui/graphic.h"

namespace pb::arena {

class OurPlayerName : public Behaviour {
 public:
  void on_create() override;
  void on_frame() override;

 private:
  Ref<Text> name;
};

}  // namespace pb::arena

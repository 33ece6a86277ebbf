// StartGameScript: the level intro, shown at every level start; it hides itself after 1 s.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/ui/graphic.h"

namespace pb::wheel {

class StartGameScript : public Behaviour {
 public:
  Ref<Text> LevelNo;
  Ref<Text> TargetText;

  void on_enable() override;

 private:
  Routine Fun1();
};

}  // namespace pb::wheel

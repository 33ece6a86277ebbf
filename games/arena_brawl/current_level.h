// CurrentLevel: the stored player level on the menu (1 while nothing is stored).
#pragma once

#include "engine/core/behaviour.h"
#include "engine/ui/graphic.h"

namespace pb::arena {

class CurrentLevel : public Behaviour {
 public:
  void on_create() override;
  void on_frame() override;

 private:
  Ref<Text> txt;
  int shown_ = 0;
  bool set_ = false;
};

}  // namespace pb::arena

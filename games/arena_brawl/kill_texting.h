// KillTexting: the kill counter label, "Kill : " and the match's eliminations.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/ui/graphic.h"

namespace pb::arena {

class KillTexting : public Behaviour {
 public:
  void on_create() override;
  void on_frame() override;

 private:
  Ref<Text> txt;
  int shown_ = -1;  // the text is rebuilt only when the count changes
};

}  // namespace pb::arena

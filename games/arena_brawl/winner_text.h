// WinnerText: the arena caption naming the player as winner or as eliminated; its button goes to
// the brawl's menu.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/ui/graphic.h"

namespace pb::arena {

class CameraFollow;

class WinnerText : public Behaviour {
 public:
  void on_create() override;
  void on_frame() override;
  void gotomainmenu();

 private:
  Ref<Text> txt;
  Ref<CameraFollow> camera_;
};

}  // namespace pb::arena

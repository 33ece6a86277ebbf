// Global: the match object; its static kill counter outlives scenes and is zeroed as a match starts.
#pragma once

#include "engine/core/behaviour.h"

namespace pb::arena {

class Global : public Behaviour {
 public:
  // Opponents eliminated in the current match, whoever threw them.
  static inline int KillsNumber = 0;
  void on_create() override;
};

}  // namespace pb::arena

// Global: the match object; its static kill counter outlives scenes and is zeroed as a match starts.
#pragma once

#include "engine/core/behaviour.h"

namespace pb::arena {

class Global : public Behaviour {
 public:
  // Opponents eliminated in the current match, whoever threw them.
  static inline int KillsNumber = 0;
  // Real seconds on the engine's clock when the match began.
  static inline double StartedAt = 0.0;
  void on_create() override;
  // Real seconds since the match began.
  [[nodiscard]] static double match_seconds(Engine& engine);
};

}  // namespace pb::arena

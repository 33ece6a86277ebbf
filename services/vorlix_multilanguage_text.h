// A text display filled once at the first frame; the component then removes itself.
#pragma once

#include <string>

#include "engine/core/behaviour.h"

namespace pb::services {

class VorlixMultilanguageText : public Behaviour {
 public:
  std::string key;
  std::string font;

  void on_start() override;
};

}  // namespace pb::services

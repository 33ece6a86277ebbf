// GetThisName: the shown name of a character, on its child "NameHandler" (the podium records it).
#pragma once

#include <string>

#include "engine/core/behaviour.h"

namespace pb::arena {

class GetThisName : public Behaviour {
 public:
  // What a character keeps when its label never handed its name over.
  std::string ThisName = "aaaaaaaaaa";
};

}  // namespace pb::arena

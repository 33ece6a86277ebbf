// ChangeCharacter: kept on the menu as it always was; it does nothing.
#pragma once

#include "engine/core/behaviour.h"

namespace pb::arena {

class ChangeCharacter : public Behaviour {};

}  // namespace pb::arena

// Adcontrol: the level's advertising object; it has no operations.
#pragma once

#include "engine/core/behaviour.h"

namespace pb::facade {

class Adcontrol : public Behaviour {};

}  // namespace pb::facade

// GAds: the scene's advertising object. It requests nothing; the round controller only looks it up.
#pragma once

#include "engine/core/behaviour.h"

namespace pb::wheel {

class GAds : public Behaviour {};

}  // namespace pb::wheel

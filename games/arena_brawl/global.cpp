// The match object.
#include "games/arena_brawl/global.h"

#include "engine/core/engine.h"

namespace pb::arena {

void Global::on_create() {
  KillsNumber = 0;
  engine().time().set_target_frame_rate(60);
}

}  // namespace pb::arena

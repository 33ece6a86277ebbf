// The match object.
#include "games/arena_brawl/global.h"

#include "engine/core/engine.h"

namespace pb::arena {

void Global::on_create() {
  // Statics survive a scene change, so the previous match's count and start time must be replaced
  // here.
  KillsNumber = 0;
  StartedAt = engine().time().unscaled_time();
  engine().time().set_target_frame_rate(60);
}

double Global::match_seconds(Engine& engine) { return engine.time().unscaled_time() - StartedAt; }

}  // namespace pb::arena

// Turntable.
#include "games/arena_brawl/turntable.h"

#include "engine/core/engine.h"

namespace pb::arena {

// Unscaled time keeps it turning while game time is slowed or paused.
void Turntable::on_frame() { object().rotate(vec3(0.0f, degrees_per_second * engine().time().unscaled_delta(), 0.0f)); }

}  // namespace pb::arena

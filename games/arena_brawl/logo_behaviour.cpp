// LogoBehaviour.
#include "games/arena_brawl/logo_behaviour.h"

#include "engine/motion/tween.h"

namespace pb::arena {

// Shrinks the object to 0.9 and back to 1.0 in a half-second loop, each wait lasting as long as
// its tween.
void LogoBehaviour::on_create() { start_routine(grow()); }

Routine LogoBehaviour::grow() {
  for (;;) {
    tweens(engine()).scale(object(), 0.9f, 0.3f).unscaled();
    co_await real_seconds(0.3f);
    tweens(engine()).scale(object(), 1.0f, 0.2f).unscaled();
    co_await real_seconds(0.2f);
  }
}

}  // namespace pb::arena

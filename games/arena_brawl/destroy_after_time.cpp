// destroyAfterTime.
#include "games/arena_brawl/destroy_after_time.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/motion/tween.h"
#include "engine/ui/graphic.h"

namespace pb::arena {

void destroyAfterTime::on_frame() {
  const Input* input = engine().system<Input>();
  if (Done || !input || !input->press().began) return;
  Done = true;
  start_routine(DE());
}

Routine destroyAfterTime::DE() {
  // The hint is drawn by the images of its object and of what lies under it; all of them fade.
  for (Graphic* g : object().components_in_subtree<Graphic>()) {
    tweens(engine())
        .tween_float(
            *g, [g] { return g->color.a; }, [g](float a) { g->color = g->color.with_alpha(a); }, 0.0f, 1.0f)
        .unscaled();
  }
  co_await real_seconds(1.0f);
  engine().destroy(object().parent() ? *object().parent() : object());
}

}  // namespace pb::arena

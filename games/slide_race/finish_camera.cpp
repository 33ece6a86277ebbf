#include "games/slide_race/finish_camera.h"

#include "engine/gfx/camera.h"
#include "engine/motion/tween.h"

namespace pb::slide {

void FinishCamera::on_enable() {
  Camera* cam = Camera::primary(engine());
  if (cam == nullptr) return;
  Object& c = cam->object();
  // The player's body falls into the pool and freezes there; the view stays above the water.
  c.set_parent(nullptr, true);
  tweens(engine()).kill_tweens_of(c);
  tweens(engine()).move(c, object().position(), 1.4f).ease(Ease::QuadInOut);
  tweens(engine()).rotate(c, object().rotation(), 1.0f).ease(Ease::QuadInOut);
}

}  // namespace pb::slide

#include "games/slide_race/steer_hint.h"

#include "engine/core/engine.h"
#include "games/slide_race/ravelune_global.h"

namespace pb::slide {

void SteerHint::on_frame() {
  Object* h = hint.get();
  if (h == nullptr || !RaveluneGlobal::GameStarted) return;
  if (!shown_) {
    if (RaveluneGlobal::PlayerInsideTheSlide) return;
    shown_ = true;
    left_ = seconds;
    h->set_active(true);
    return;
  }
  if (!h->own_active()) return;
  left_ -= engine().time().unscaled_delta();
  // Back in a slide the hint has done its work; a short look at it is left either way.
  if (left_ <= 0.0f || (RaveluneGlobal::PlayerInsideTheSlide && left_ < seconds - 1.0f)) h->set_active(false);
}

}  // namespace pb::slide

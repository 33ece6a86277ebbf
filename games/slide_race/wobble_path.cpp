/*
 * Each frame sets the local position afresh from offset plus a sine swing, so nothing accumulates
 * and position changes made elsewhere are overwritten.
 */
#include "games/slide_race/wobble_path.h"

#include <cmath>

#include "engine/core/engine.h"

namespace pb::slide {

void WobblePath::on_frame() {
  Object& o = object();
  const float s = std::sin(static_cast<float>(engine().time().time()) * speed) * amplitude;
  o.set_local_position(offset + o.up() * s);
}

}  // namespace pb::slide

// The windowed host's frame pacing.
#include "engine/host/frame_pacer.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace pb::host {

void FramePacer::watch(Engine& engine, double now) {
  const Input* in = engine.system<Input>();
  if (in && !in->untouched()) last_input_ = now;
}

double FramePacer::budget(Engine& engine, double now) {
  watch(engine, now);
  const Time& time = engine.time();
  const int asked = time.target_frame_rate();
  int rate = asked > 0 ? asked : default_frame_rate;
  // The minimum means ambience can only slow a scene down. With input last seen at 5.0 s, a frame
  // at 6.9 s still gets the full rate and one at 7.0 s the ambient rate.
  if (time.ambient() && now - last_input_ >= full_rate_after_input) rate = std::min(rate, Time::ambient_frame_rate);
  return 1.0 / rate;
}

}  // namespace pb::host

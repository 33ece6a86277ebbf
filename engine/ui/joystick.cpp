// The virtual joystick widget over the input module's stick model.
#include "engine/ui/joystick.h"

#include <algorithm>

namespace pb {

void Joystick::on_pointer_down(const PointerEvent& e) {
  const UiRect* rt = object().get_component<UiRect>();
  if (!rt) return;
  const Rect r = rt->screen_rect();
  // The pad's size in pixels follows the window, so the model's settings follow it too.
  const float range = std::max(1.0f, std::min(r.w, r.h) * 0.5f * handle_range);
  model_.set_settings({range, std::clamp(dead_zone, 0.0f, 0.99f) * range});
  model_.begin(r.center());
  model_.drag(e.position);
  place_handle();
}

void Joystick::on_pointer_drag(const PointerEvent& e) {
  if (!model_.active()) return;
  model_.drag(e.position);
  place_handle();
}

void Joystick::on_pointer_up(const PointerEvent& /*e*/) {
  model_.end();
  place_handle();
}

void Joystick::on_disable() {
  model_.end();
  place_handle();
}

void Joystick::place_handle() {
  UiRect* h = handle.get();
  const UiRect* rt = object().get_component<UiRect>();
  if (!h || !rt) return;
  const Canvas* c = rt->canvas();
  const float k = c ? c->scale_factor() : 1.0f;
  // Pixels (y down) to canvas units (y up).
  const vec2 px = model_.knob_offset();
  h->anchored_position = vec2(px.x, -px.y) / k;
}

}  // namespace pb

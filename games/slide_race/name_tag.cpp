/*
 * Places a screen label over its target late in the frame, hides it by alpha when the target's
 * point is out of view or range, and destroys it once the target is gone or inactive.
 */
#include "games/slide_race/name_tag.h"

#include "engine/core/engine.h"
#include "engine/gfx/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"

namespace pb::slide {

void NameTag::on_late_frame() {
  Object& label = object();
  const Object* t = target.get();
  if (t == nullptr || !t->effective_active()) {
    destroy(label);
    return;
  }
  UiRect* rect = label.get_component<UiRect>();
  Graphic* text = label.get_component<Graphic>();
  const Camera* cam = Camera::primary(engine());
  const Canvas* canvas = rect != nullptr ? rect->canvas() : nullptr;
  if (rect == nullptr || text == nullptr || cam == nullptr || canvas == nullptr) return;
  const vec3 screen = cam->world_to_screen(t->position() + offset);
  const vec2 window = canvas->screen_size();
  const bool shown = screen.z >= min_distance && screen.z < max_distance && screen.x >= 0.0f && screen.x <= window.x &&
                     screen.y >= 0.0f && screen.y <= window.y;
  // Only the alpha changes, so the component keeps running and can show the label again.
  text->color.a = shown ? 1.0f : 0.0f;
  if (!shown) return;
  const float scale = canvas->scale_factor();
  rect->anchor_min = rect->anchor_max = vec2(0.0f);
  // Pixels become canvas units: x 600 at a scale of 2 gives 300. A zero scale falls back to 1.
  rect->anchored_position = vec2(screen.x, screen.y) / (scale > 0.0f ? scale : 1.0f);
}

}  // namespace pb::slide

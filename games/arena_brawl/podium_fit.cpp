// PodiumView, FitToStep.
#include "games/arena_brawl/podium_fit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/gfx/screen.h"
#include "engine/ui/ui_rect.h"

namespace pb::arena {

// Fits the podium view and its name plates to the screen, again each frame so that a change of
// shape is followed. PodiumView derives a vertical angle from the wanted horizontal one, and
// FitToStep projects a step's two edges to size its plate.
float field_of_view_across(float across, float aspect, float least) {
  const float half = glm::radians(across) * 0.5f;
  // At 30 degrees across and aspect 0.5, tan(15°) / 0.5 is about 0.536, which gives about 56.4
  // degrees. The floor of 0.1 avoids a division by zero.
  const float needed = glm::degrees(2.0f * std::atan(std::tan(half) / std::max(aspect, 0.1f)));
  return std::clamp(needed, least, 100.0f);
}

void PodiumView::on_frame() {
  if (Camera* cam = object().get_component<Camera>())
    cam->field_of_view = field_of_view_across(across, Screen::aspect(), 1.0f);
}

void FitToStep::on_late_frame() {
  const Object* at = point.get();
  UiRect* rect = object().get_component<UiRect>();
  if (!at || !rect) return;
  if (!camera_) camera_ = Camera::primary(engine());
  const Camera* cam = camera_.get();
  const Canvas* canvas = rect->canvas();
  if (!cam || !canvas) return;
  const vec3 side(width * 0.5f, 0.0f, 0.0f);
  const vec3 left = cam->world_to_screen(at->position() - side);
  const vec3 right = cam->world_to_screen(at->position() + side);
  // An edge at or behind the camera has no usable projection; the plate keeps its last size.
  if (left.z <= 0.0f || right.z <= 0.0f) return;
  // Divided by the canvas scale to turn screen distance into canvas units.
  const float across = std::abs(right.x - left.x) / canvas->scale_factor();
  rect->size_offset.x = std::min(widest, across * kShare);
}

}  // namespace pb::arena

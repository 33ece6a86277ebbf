/*
 * Each frame widens the race camera's vertical field of view as the screen narrows.
 */
#include "games/slide_race/aspect_frame.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/camera.h"
#include "engine/gfx/screen.h"

namespace pb::slide {

float AspectFrame::vertical_for(float aspect) const {
  const float half = glm::radians(horizontal_degrees) * 0.5f;
  // With 44 degrees across, an aspect of 0.5 needs about 78 vertically; 1.78 needs only about 26,
  // so the floor of 62 applies.
  const float needed = 2.0f * std::atan(std::tan(half) / std::max(aspect, 0.1f));
  return std::clamp(glm::degrees(needed), vertical_degrees, 100.0f);
}

void AspectFrame::on_frame() {
  if (auto* cam = object().get_component<Camera>()) cam->field_of_view = vertical_for(Screen::aspect());
}

}  // namespace pb::slide

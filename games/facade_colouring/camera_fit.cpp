// The vertical field of view that shows width x height at the given distance on the current screen.
#include "games/facade_colouring/camera_fit.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/camera.h"
#include "engine/gfx/screen.h"

namespace pb::facade {

void CameraFit::fit() {
  Camera* cam = object().get_component<Camera>();
  if (cam == nullptr) return;
  const float aspect = std::max(0.1f, Screen::aspect());
  // Half of the view's height needed for each direction, then room for the band at the top
  // (the face sits centred, so the band costs twice its share of the half-height).
  const float half = std::max(height * 0.5f, width * 0.5f / aspect) / (1.0f - 2.0f * top_band);
  cam->field_of_view = std::clamp(2.0f * std::atan(half / distance) * 57.29578f, 20.0f, 120.0f);
}

}  // namespace pb::facade

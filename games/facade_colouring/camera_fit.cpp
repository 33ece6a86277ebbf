// The vertical field of view that shows the house at `fill` of the screen from the given distance.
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
  // Half of the view's height each direction needs: the width at `fill` of the screen's width; the
  // length at `fill` of what the band at the top leaves (the house sits centred, so the band costs
  // twice its share of the half-height).
  const float for_width = width * 0.5f / (fill * aspect);
  const float for_height = height * 0.5f / (fill * (1.0f - 2.0f * top_band));
  const float half = std::max(for_width, for_height);
  cam->field_of_view = std::clamp(2.0f * std::atan(half / distance) * 57.29578f, 20.0f, 120.0f);
}

}  // namespace pb::facade

// ClearSpot: an interface element that, as the match begins, moves to the height nearest the one
// it was built at where it covers no fighter and no floating name; fighter_footprint: where a
// fighter and its name are on the canvas.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/gfx/camera.h"
#include "engine/ui/ui_rect.h"

namespace pb::arena {

// The fighter's body, feet to head, and the box of its floating name over it, in canvas units (y
// up); an empty rect when the fighter is behind the camera.
[[nodiscard]] Rect fighter_footprint(const Camera& camera, const Canvas& canvas, const Object& fighter);

class ClearSpot : public Behaviour {
 public:
  // It stays between the top of the one and the bottom of the other.
  Ref<Object> above;
  Ref<Object> below;

  // Once, after the first frame's camera framing, before anything is drawn; then it rests.
  void on_late_frame() override;
};

// The height in [lowest, highest] nearest `preferred` at which a band of `height` centred there
// and spanning [left, right] meets none of `taken`; with no such height, the one that meets the
// least of them.
[[nodiscard]] float clearest_height(const std::vector<Rect>& taken, float left, float right, float height,
                                    float preferred, float lowest, float highest);

}  // namespace pb::arena

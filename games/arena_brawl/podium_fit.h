// The podium at any phone shape: PodiumView keeps the camera's view as wide as the three steps
// (a tall phone would cut the outer two, a wide one shrink them), and FitToStep keeps a name
// plate within the width of the step it names.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/gfx/camera.h"

namespace pb::arena {

// The vertical field of view (degrees) that shows `across` degrees horizontally at `aspect`
// (width / height), never less than `least`.
[[nodiscard]] float field_of_view_across(float across, float aspect, float least);

class PodiumView : public Behaviour {
 public:
  float across = 30.0f;  // degrees the view shows from side to side

  void on_frame() override;
};

class FitToStep : public Behaviour {
 public:
  Ref<Object> point;      // where on the step's front the plate sits
  float width = 0.0f;     // the step's width, world units
  float widest = 520.0f;  // the plate's own width, canvas units, on a step wide enough
  // The part of the step's width the plate takes at most.
  static constexpr float kShare = 0.9f;

  void on_late_frame() override;

 private:
  Ref<Camera> camera_;
};

}  // namespace pb::arena

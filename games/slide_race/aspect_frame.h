// AspectFrame: keeps the race's view wide enough on tall screens.
#pragma once

#include "engine/core/behaviour.h"

namespace pb::slide {

// On the race camera. The vertical field of view is `vertical_degrees`, opened up on screens
// narrower than that gives room for, so the view always spans at least `horizontal_degrees`
// across: a rider high on either wall stays in the picture on a tall phone.
class AspectFrame : public Behaviour {
 public:
  float vertical_degrees = 62.0f;
  float horizontal_degrees = 44.0f;

  void on_frame() override;
  // The vertical field of view for a width / height ratio.
  [[nodiscard]] float vertical_for(float aspect) const;
};

}  // namespace pb::slide

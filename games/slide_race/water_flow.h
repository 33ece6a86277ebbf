// WaterFlow: streaks of foam running down the slide around the player, so the water is seen to flow.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"

namespace pb {
class SplinePath;
}

namespace pb::slide {

// Keeps its streaks (children of its object) in a window from `behind` to `ahead` metres around
// the player's place on the path; each runs down at `speed` and starts again at the back.
class WaterFlow : public Behaviour {
 public:
  Ref<SplinePath> path;
  Ref<Object> player;
  float speed = 6.0f;
  float behind = 12.0f;
  float ahead = 70.0f;

  void on_start() override;
  void on_frame() override;

 private:
  struct Streak {
    Ref<Object> object;
    float distance;
    float degrees;
  };
  std::vector<Streak> streaks_;
  float centre_ = 0.0f;
};

}  // namespace pb::slide

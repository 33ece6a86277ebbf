// ViewFit: frames the play on a screen of any shape. The cannon sits just above the screen's
// bottom edge, the far rim of the wheel in play just below the top bar, and the camera's pitch is
// chosen so the wheel is as wide as the screen allows: a tall phone sees the wheel from higher up,
// bigger and nearer the cannon, with no empty band between them.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace pb::wheel {

// Where the camera stands, how far it looks down and its vertical field of view.
struct ViewPose {
  vec3 position{0.0f};
  float pitch_degrees = 0.0f;
  float fov_degrees = 62.0f;
};

// What the framing keeps to, in the view's -1..1 terms: the cannon's centre at height `cannon_y`,
// the wheel's far rim at `rim_y`, the wheel's widest point within `half_width` of the middle.
struct Framing {
  float aspect = 0.5625f;
  float cannon_y = -0.8f;
  float rim_y = 0.6f;
  float half_width = 0.88f;
};

// The pose meeting the framing: the two heights exactly, the width as near the limit as a pitch
// between 30 and 85 degrees allows (never wider).
[[nodiscard]] ViewPose fit_view(const Framing& framing);

class ViewFit : public Behaviour {
 public:
  // Canvas units from the screen's bottom to the cannon's centre, and from its top to the far rim:
  // clear of the balls row and the top bar. The share of the screen's width the wheel may fill.
  float cannon_from_bottom = 105.0f;
  float rim_from_top = 300.0f;
  float width_share = 0.88f;

  void on_start() override;
  void on_late_frame() override;
  // Frames the view for the screen as it is now.
  void fit();

 private:
  int width_ = 0;
  int height_ = 0;
};

}  // namespace pb::wheel

// CameraFit: aims the level camera and sets its field of view every frame so the whole house fills
// the band of the screen that the panels leave free, on a screen of any shape and however far the
// house has turned.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"

namespace pb::facade {

// It sits on an object of its own made after every other behaviour of the level, so its late step
// runs last and frames what this frame's steps showed (a face shown at a face change included).
class CameraFit : public Behaviour {
 public:
  Ref<Object> view;  // the camera it aims

  // A box in an object's own frame, framed while the object is active (the house's body, the
  // walls of each face shown).
  struct Framed {
    Ref<Object> object;
    vec3 lo, hi;
  };
  std::vector<Framed> framed;

  // The band of the screen's height (0 at the bottom, 1 at the top) the house is fitted into, and
  // the share of the screen's width kept free at each side.
  float band_lo = 0.05f;
  float band_hi = 0.85f;
  float side_margin = 0.05f;
  // How fast a new band is taken up (per second); the last thousandth is a snap, so a still
  // screen stays exactly still.
  float band_rate = 7.0f;

  // The band to move to; `at_once` skips the ease (a screen's first frame).
  void set_band(float lo, float hi, bool at_once = false);
  [[nodiscard]] float target_lo() const { return target_lo_; }
  [[nodiscard]] float target_hi() const { return target_hi_; }

  void on_start() override;
  void on_late_frame() override;
  // Aims and zooms for the current band at once.
  void fit();

 private:
  void ease_band(float dt);

  float target_lo_ = 0.05f;
  float target_hi_ = 0.85f;
  std::vector<vec3> points_;  // the framed corners from the eye, reused every frame
};

}  // namespace pb::facade

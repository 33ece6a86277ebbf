// House: the turning house that presents its faces one after another.
#pragma once

#include "engine/core/behaviour.h"

namespace pb::facade {

class House : public Behaviour {
 public:
  // The house's rotations (Euler degrees) that bring faces 2, 3 and 4 on top.
  vec3 face1Position{0.0f};
  vec3 face2Position{0.0f};
  vec3 face3Position{0.0f};
  int faces = 1;
  int currentFace = 1;
  float speed = 2.0f;

 private:
  bool rotating = false;
  quat targetRotation{1.0f, 0.0f, 0.0f, 0.0f};

 public:
  // Set at the first face change; from then on the house eases towards the current face.
  bool locked = false;

  // cos(1 degree): the dot of two rotations 2 degrees apart.
  static constexpr float kSettled = 0.9998477f;

  void on_create() override;
  void on_frame() override;

  [[nodiscard]] quat target_rotation() const { return targetRotation; }
};

}  // namespace pb::facade

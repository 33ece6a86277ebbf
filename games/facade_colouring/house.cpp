// The house's frame step: a normalised lerp towards the rotation of the face being played.
#include "games/facade_colouring/house.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace pb::facade {

void House::on_create() {
  currentFace = 1;
  locked = false;
  rotating = false;
}

void House::on_frame() {
  if (!locked || currentFace < 2 || currentFace > 4) return;
  const vec3& euler = currentFace == 2 ? face1Position : currentFace == 3 ? face2Position : face3Position;
  targetRotation = quat_from_euler(euler);
  const quat from = object().rotation();
  // The same rotation has two quaternions; lerping towards the nearer one takes the short way round.
  const quat to = glm::dot(from, targetRotation) < 0.0f ? -targetRotation : targetRotation;
  // The last two degrees are a snap: the ease alone would still be that far off when the face's
  // roller arrives 2 s after the change, and the roller rolls along the world's axes, so a face a
  // little askew would carry it off its cells' centres.
  if (glm::dot(from, to) > kSettled) {
    object().set_rotation(to);
    return;
  }
  const float t = std::clamp(speed * engine().time().delta(), 0.0f, 1.0f);
  object().set_rotation(glm::normalize(from * (1.0f - t) + to * t));
}

}  // namespace pb::facade

// FinishPointTrigger: a body reaching its path's end is thrown over the finish line and frozen.
#pragma once

#include "engine/core/behaviour.h"

namespace pb {
class Rigidbody;
class SplineFollower;
}  // namespace pb

namespace pb::slide {

class FinishPointTrigger : public Behaviour {
 public:
  Ref<Object> pivotPoint;

  void on_create() override;
  // Watches the end of `follower`'s path; the body's re-entry gives it a new follower to watch.
  void arm(SplineFollower& follower);
  void FinishBehaviour();
  // The body has crossed the line (by its path's end or by a flight into the pool).
  [[nodiscard]] bool finished() const { return finished_; }

 private:
  Routine finish();
  Ref<SplineFollower> SF;
  Ref<Rigidbody> rb;
  bool finished_ = false;
};

}  // namespace pb::slide

// CharacterBehaviour: the player's body off the slide (glide, air turns) and its re-entry or game over.
#pragma once

#include "engine/core/behaviour.h"

namespace pb {
class Rigidbody;
}

namespace pb::slide {

class CharacterBehaviour : public Behaviour {
 public:
  Ref<Object> PivotPoint;
  // The object holding the path the body rejoins when it drops into a slide.
  Ref<Object> OurSpline;

  void on_create() override;
  void on_frame() override;
  void on_overlap(Collider& other) override;

 private:
  void rejoin();
  Ref<Rigidbody> rb;
};

}  // namespace pb::slide

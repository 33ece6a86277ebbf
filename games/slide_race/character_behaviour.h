// CharacterBehaviour: the player's body off the slide (glide, air turns) and its re-entry, finish in
// the pool or game over.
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
  // A flight that gets this low has missed every zone: it ends as a game over all the same.
  float GameOverHeight = -100.0f;

  void on_create() override;
  void on_frame() override;
  void on_overlap(Collider& other) override;

 private:
  void rejoin();
  void land_in_pool();
  void game_over();
  bool over_ = false;
  Ref<Rigidbody> rb;
};

}  // namespace pb::slide

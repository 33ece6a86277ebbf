// Move's frame step: the shared roll with the keyboard read between turning and rolling.
#include "games/facade_colouring/move.h"

#include "engine/input/input.h"

namespace pb::facade {

void Move::on_frame() {
  if (cast_forward()) {
    if (hit->object->has_tag("Complete") && started) {
      moving = true;
      PlayerTrail();
    } else {
      moving = false;
    }
  } else if (started) {
    moving = true;
    PlayerTrail();
  } else if (moving) {
    PlayerTrail();
  }
  face_flagged_direction();
  const Input& in = input(engine());
  if (in.key_held(Key::Up)) {
    choose(up);
  } else if (in.key_held(Key::Down)) {
    choose(down);
  } else if (in.key_held(Key::Right)) {
    choose(right);
  } else if (in.key_held(Key::Left)) {
    choose(left);
  }
  MovePlayer();
}

}  // namespace pb::facade

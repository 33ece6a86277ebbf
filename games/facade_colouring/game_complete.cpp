// The cell marker's contact rule.
#include "games/facade_colouring/game_complete.h"

#include "engine/core/engine.h"
#include "engine/physics/collider.h"

namespace pb::facade {

void GameComplete::on_overlap(Collider& other) {
  if (other.object().has_tag("Player") && !object().destroy_pending()) pb::destroy(object());
}

}  // namespace pb::facade

// FollowOurPlayer.
#include "games/arena_brawl/follow_our_player.h"

#include "engine/core/engine.h"

namespace pb::arena {

void FollowOurPlayer::on_create() { start_routine(af()); }

Routine FollowOurPlayer::af() {
  co_await real_seconds(0.8f);
  // With several tagged objects the last one found wins.
  for (Object* p : engine().find_all_with_tag("Player")) {
    ourplayr = p;
    follow = true;
  }
}

void FollowOurPlayer::on_frame() {
  if (!follow) return;
  const Object* p = ourplayr.get();
  if (!p) return;
  const vec3 at = p->position();
  // Only x and z follow; the object keeps its own height.
  object().set_position(vec3(at.x, object().position().y, at.z));
}

}  // namespace pb::arena

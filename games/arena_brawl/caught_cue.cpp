// CaughtCue.
#include "games/arena_brawl/caught_cue.h"

#include <cmath>

#include "engine/core/engine.h"

namespace pb::arena {

// The player is looked up by tag until found and then kept in player_. Being caught is read from
// the scene itself, so nobody has to report a catch or a release.
void CaughtCue::on_frame() {
  if (!player_) {
    if (Object* p = engine().find_with_tag("Player")) player_ = *p;
  }
  const Object* p = player_.get();
  // A held character rides on its holder: its only parent is whoever carries it.
  const bool caught = p && p->effective_active() && p->parent() != nullptr;
  // Looks and badge are switched only on the frame the state flips. Zeroing the timer starts each
  // catch at sin(0) = 0.
  if (caught != showing_) {
    showing_ = caught;
    shown_for_ = 0.0f;
    if (MeshRenderer* r = ring.get()) r->set_material(caught ? caught_look : free_look);
    if (Object* b = badge.get()) b->set_active(caught);
    // on_frame returns early once the player is free, so the ring's size must be restored here or
    // it would keep its last throb.
    if (!caught) {
      if (MeshRenderer* r = ring.get()) r->object().set_local_scale(vec3(1.0f));
    }
  }
  if (!showing_) return;
  shown_for_ += engine().time().unscaled_delta();
  const float beat = std::sin(shown_for_ * 14.0f);
  if (MeshRenderer* r = ring.get()) r->object().set_local_scale(vec3(1.15f + 0.2f * beat, 1.0f, 1.15f + 0.2f * beat));
  if (Object* b = badge.get()) b->set_local_angles(vec3(0.0f, 0.0f, 6.0f * beat));
}

}  // namespace pb::arena

// The grab, carry and throw steps the opponents and the player share.
#pragma once

#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"

namespace pb::arena {

class EnemyBehaviour;

// Sets the shared "CurrentStat" parameter (1 idle, 2-4 walking, 5-7 holder, 8-9 held).
void set_stat(const Ref<Animator>& anim, int value);

// The victim's side of a grab by `holder`: it stops steering, its agent, body and solid box are
// switched off, it is put under the holder keeping its place, and the holder becomes its thrower.
void seize(Object& holder, EnemyBehaviour& victim);
// The victim rises over the holder's head and turns to face the other way.
void lift_over_head(Object& victim);
// The throw: the victim's body is let go with the forces 250 forward and 350 up, it leaves the
// holder, its solid box returns 0.2 s later and `holding` (the holder's own flag, which must
// outlive the routine: the holder's behaviour runs it) clears 1 s after that.
Routine throw_from(Object& holder, Ref<Object> victim, bool& holding);
// The held one's side of being picked up: stat 8, then 9 a second later.
Routine picked_up(Ref<Animator> anim);
// One sequence for the whole life: a new walking style (1-3) in `style` every 3-6 s. `style` is
// the walker's own field, which outlives the routine (the walker's behaviour runs it).
Routine change_walking_style(int& style);

// The solid box of a character (not its awareness trigger).
[[nodiscard]] class Collider* solid_box(const Object& character);

}  // namespace pb::arena

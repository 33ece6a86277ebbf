// What the whole-play sweeps of the games share: how a play ended, and how many seeds a long sweep
// asks for.
#pragma once

namespace pb::test {

// A play run to its end: the level won, the play lost, or the player gone home; Running when the
// time allowed ran out first (the fault a sweep looks for).
enum class PlayEnd { Running, Won, Lost, Home };

// "won", "lost", "home", or "RUNNING" (shouted: it is the fault).
const char* name_of(PlayEnd end);

// The seeds of every kind a long sweep plays, from the environment variable its script sets
// (at least 1 when set); 0 when unset: the suite's lean set.
int sweep_seeds(const char* variable);

}  // namespace pb::test

// The arena brawl's tuning: sizes, masses and speeds chosen so a throw carries a character 3-6 m,
// opponents notice and chase from a few metres, and a match lasts one to two minutes.
#pragma once

#include "engine/core/math.h"

namespace pb::arena {

// A character is a 1 x 2 x 1 solid box whose origin is its centre, one unit above its feet.
inline constexpr vec3 kBodySize{0.9f, 2.0f, 0.9f};
inline constexpr float kBodyHalfHeight = 1.0f;
// With the throw forces 250 and 350 applied over one 0.02 s step: 3.3 m/s forward and 4.7 m/s up,
// which from over a holder's head lands 4-5 m away.
inline constexpr float kMass = 1.2f;
inline constexpr float kDrag = 0.2f;
inline constexpr float kAwarenessRadius = 5.0f;
inline constexpr float kAgentSpeed = 4.0f;  // the wander speed, kept while chasing
inline constexpr float kAgentAcceleration = 10.0f;
inline constexpr float kAgentTurnRate = 360.0f;
inline constexpr float kAgentRadius = 0.5f;
inline constexpr float kWanderArriveDistance = 0.5f;
inline constexpr float kPlayerSpeed = 6.0f;
// Seconds the player carries an opponent at most before the throw goes by itself.
inline constexpr float kPlayerCarryLimit = 6.0f;
// The on-screen stick: its pad in canvas units, full deflection at the pad's edge.
inline constexpr float kStickPad = 460.0f;
inline constexpr float kStickDeadZone = 0.08f;
// The match camera: height, distance behind and side offset from the player.
inline constexpr float kCameraY = 15.0f;
inline constexpr float kCameraZ = -10.5f;
inline constexpr float kCameraX = 0.0f;
inline constexpr float kCameraPitch = 54.0f;
// Its vertical field of view, opened up on screens too narrow for kCameraWidth degrees across (what
// a 9:16 screen shows at kCameraFov), so a taller phone sees as much of the arena's width.
inline constexpr float kCameraFov = 60.0f;
inline constexpr float kCameraWidth = 35.9f;
// Where a player character template stands; a match puts it at its arena's start.
inline constexpr vec3 kPlayerSpawn{0.0f, kBodyHalfHeight + 0.05f, 0.0f};
// For this many seconds after a match begins the opponents stand still, notice nobody and grab nobody.
inline constexpr float kCalmSeconds = 1.0f;
// From this many seconds into a match every opponent that is not chasing someone hunts the player,
// wherever it is: a player who keeps out of everyone's way still meets them.
inline constexpr float kHuntAfter = 60.0f;
// Below this height a character is out.
inline constexpr float kOutHeight = -4.0f;

}  // namespace pb::arena

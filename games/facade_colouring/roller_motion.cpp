// The roller's shared steps: forward ray, turning to the chosen direction, rolling and painting.
#include "games/facade_colouring/roller_motion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "games/facade_colouring/game_complete.h"
#include "games/facade_colouring/templates.h"

namespace pb::facade {

bool RollerMotion::cast_forward() {
  PhysicsWorld* world = engine().system<PhysicsWorld>();
  if (world == nullptr) {
    static bool told = false;
    if (!told) Log::error("RollerMotion: no physics world; the roller sees no walls.");
    told = true;
    hit.reset();
    return false;
  }
  hit = world->raycast(object().position(), object().forward(), kRayLength, QueryTriggers::Ignore);
  return hit.has_value() && hit->object != nullptr;
}

void RollerMotion::face_flagged_direction() {
  if (locked) return;
  const int flags = int{up} + int{down} + int{right} + int{left};
  if (flags != 1) return;
  const float heading = up ? kUp : down ? kDown : right ? kRight : kLeft;
  object().set_rotation(quat_from_euler(vec3(0.0f, heading, 0.0f)));
}

void RollerMotion::choose(bool& flag) {
  // One roller, one direction: the last one given, by keys or by swipes. The other behaviour hands
  // over the roll it is in (so the new direction still waits for the wall) and goes idle; left with
  // a direction of its own it would take it up again at every stop.
  if (!looked_for_other_) {
    for (RollerMotion* m : object().get_components<RollerMotion>())
      if (m != this) other_ = m;
    looked_for_other_ = true;
  }
  if (RollerMotion* other = other_.get()) {
    moving = moving || other->moving;
    locked = locked || other->locked;
    other->up = other->down = other->right = other->left = false;
    other->moving = other->locked = other->started = false;
  }
  up = down = right = left = false;
  flag = true;
  started = true;
}

void RollerMotion::MovePlayer() {
  if (!moving) {
    // A roll the forward ray ended up to 0.01 short of the cell centre (a frame that happened to
    // end there) closes that gap, so the roller always rests on the centre.
    if (locked) {
      bool blocked = false;
      const float gap = room_ahead(RollerMotion::kRayLength - 0.5f, blocked);
      if (blocked && gap > 0.0f) {
        object().translate(vec3_forward * gap, Space::Self);
        touch_markers();
      }
    }
    locked = false;
    return;
  }
  locked = true;
  const float distance = speed * engine().time().delta();
  if (!(distance > 0.0f)) return;
  // A frame of exactly a quarter cell is one piece, not one and a rounding error.
  const int pieces = std::max(1, static_cast<int>(std::ceil(distance / kLongestPiece - 1e-3f)));
  const float piece = distance / static_cast<float>(pieces);
  for (int i = 0; i < pieces; ++i) {
    // The frame step left the first piece's paint; each further piece leaves its own.
    if (i > 0) leave_paint();
    bool blocked = false;
    const float step = room_ahead(piece, blocked);
    if (step > 0.0f) object().translate(vec3_forward * step, Space::Self);
    touch_markers();
    if (blocked) {
      moving = false;
      return;
    }
  }
}

float RollerMotion::room_ahead(float piece, bool& blocked) {
  PhysicsWorld* world = engine().system<PhysicsWorld>();
  if (world == nullptr) return piece;
  const auto wall =
      world->raycast(object().position(), object().forward(), 0.5f + piece + 1e-3f, QueryTriggers::Ignore);
  if (!wall || wall->object == nullptr) return piece;
  // The walls are one-cell blocks on the cells' grid: measured from the wall's centre, the stop is
  // exactly on the centre of the cell before it (the ray's own distance is a few thousandths off).
  // Anything else the ray meets stops the roller half a unit before the point it met.
  float room = wall->distance - 0.5f;
  const float from_centre = glm::dot(wall->object->position() - object().position(), object().forward()) - 1.0f;
  if (std::abs(from_centre - room) < 0.05f) room = from_centre;
  if (room > piece) return piece;
  blocked = true;
  return std::max(0.0f, room);
}

void RollerMotion::touch_markers() {
  PhysicsWorld* world = engine().system<PhysicsWorld>();
  const SphereCollider* body = object().get_component<SphereCollider>();
  if (world == nullptr || body == nullptr) return;
  const vec3 centre = object().position() + object().rotation() * body->center();
  world->overlap_sphere(centre, body->radius(), touched_, QueryTriggers::Collide, "Complete");
  for (Collider* c : touched_) {
    if (c->object().destroy_pending()) continue;
    if (GameComplete* marker = c->object().get_component<GameComplete>())
      marker->on_overlap(const_cast<SphereCollider&>(*body));
  }
}

void RollerMotion::PlayerTrail() {
  if (!moving || !(speed > 0.0f)) return;
  leave_paint();
}

void RollerMotion::leave_paint() {
  if (ParticleSystem* p = particles.get()) {
    // Sparks of the paint's own colour, lightened, so the trail glints as it is laid.
    if (const auto m = shared_material_of(engine(), paint)) {
      const Color c = m->color();
      p->birth_color = Color{0.5f + 0.5f * c.r, 0.5f + 0.5f * c.g, 0.5f + 0.5f * c.b, 0.9f};
      p->end_color = p->birth_color.with_alpha(0.0f);
    }
    p->emit(1);
  }
  if (paint == nullptr) return;
  const vec3 at = object().position() + vec3(0.0f, -0.5f, 0.0f);
  if (!looked_for_pool_) {
    pool_ = engine().find_first<PaintPool>();
    looked_for_pool_ = true;
  }
  if (PaintPool* pool = pool_.get()) {
    pool->take(at, object().rotation());
  } else {
    engine().instantiate(*paint, at, object().rotation());
  }
}

}  // namespace pb::facade

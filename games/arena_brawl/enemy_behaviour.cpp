// EnemyBehaviour.
#include "games/arena_brawl/enemy_behaviour.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/motion/juice.h"
#include "engine/motion/tween.h"
#include "engine/nav/navigation.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "games/arena_brawl/camera_follow.h"
#include "games/arena_brawl/closing_edge.h"
#include "games/arena_brawl/get_this_name.h"
#include "games/arena_brawl/global.h"
#include "games/arena_brawl/grab.h"
#include "games/arena_brawl/player_movement.h"
#include "games/arena_brawl/sound_board.h"
#include "games/arena_brawl/tuning.h"

namespace pb::arena {

void EnemyBehaviour::on_create() {
  if (Object* model = object().find_child("Chr_v001")) MyAnim = model->get_component<Animator>();
  start_routine(RandomWalkingType());
  wanderRadius = Random::range(30.0f, 70.0f);
  agent = object().get_component<NavAgent>();
  wanderPoint = RandomWanderPoint();
}

void EnemyBehaviour::on_start() {
  if (Object* p = engine().find_with_tag("Player")) player_ = *p;
}

vec3 EnemyBehaviour::RandomWanderPoint() {
  const vec3 here = object().position();
  const vec3 p = Random::inside_unit_sphere() * wanderRadius + here;
  const Navigation* nav = engine().system<Navigation>();
  // With no mesh point in reach the opponent keeps to where it stands: never a point off the mesh.
  const std::optional<vec3> found = nav ? nav->nearest_point(p, wanderRadius) : std::nullopt;
  const vec3 at = found ? *found : here;
  return {at.x, here.y, at.z};
}

void EnemyBehaviour::Wander() {
  if (glm::distance(object().position(), wanderPoint) < 3.0f) {
    wanderPoint = RandomWanderPoint();
  } else if (NavAgent* a = agent.get(); a && a->on_mesh()) {
    a->set_destination(wanderPoint);
  }
}

void EnemyBehaviour::on_frame() {
  StopAwaring();
  NavAgent* a = agent.get();
  // The match's first moments are calm: nobody sets off before the player has looked round.
  const bool calm = Global::match_seconds(engine()) < kCalmSeconds;
  const bool steering = Walk && !calm && a && a->on_mesh();
  progress_.frame(object().position(), engine().time().delta(), steering);
  if (Walk && !isAware && Global::match_seconds(engine()) >= kHuntAfter) {
    if (Object* p = player_.get(); p && p->effective_active()) {
      followThisObject = *p;
      isAware = true;
    }
  }
  if (Walk && !calm) {
    if (isAware) {
      const Object* target = followThisObject.get();
      if (target && target->effective_active()) {
        // A target out over the void has no mesh point near; the chase then holds its last goal.
        const Navigation* nav = engine().system<Navigation>();
        const auto goal =
            nav ? nav->nearest_point(target->position(), nav->settings().destination_search) : std::nullopt;
        if (steering && goal) {
          // Right up to it: a target at the arena's edge stands beyond the mesh's own margin.
          a->set_arrive_distance(0.0f);
          a->set_destination(*goal);
        }
      } else {
        isAware = false;
      }
    } else {
      Wander();
      if (a) {
        a->set_arrive_distance(kWanderArriveDistance);
        a->set_speed(wanderSpeed);
        // The body's own movement: an agent pushed back each step still reports its full speed.
        if (progress_.speed() < 0.5f) wanderPoint = RandomWanderPoint();
      }
    }
    // Blocked for a second (by a pillar, a crowd, a target it cannot reach): another goal.
    if (progress_.stalled()) {
      isAware = false;
      wanderPoint = RandomWanderPoint();
      progress_.restart();
    }
  }
  if (object().position().y < kOutHeight) {
    eliminate();
    return;
  }
  if (!HaveSomethingInTheHand && !IsInHand) {
    const float v = progress_.speed();
    if (v < 0.2f) {
      set_stat(MyAnim, 1);
    } else if (v > 0.2f && randomWalking >= 1 && randomWalking <= 3) {
      set_stat(MyAnim, randomWalking + 1);
    }
  }
}

void EnemyBehaviour::on_physics_step() {
  if (sinking_.active()) {
    sinking_.step(object(), engine().time().fixed_delta());
    return;
  }
  if (object().parent()) return;
  auto* body = object().get_component<Rigidbody>();
  if (!body || body->is_kinematic()) return;
  if (Walk && ClosingEdge::gone_under(engine(), object())) {
    if (NavAgent* a = agent.get()) a->set_enabled(false);
    Walk = false;
    isjump = true;
    sinking_.start(object());
    return;
  }
  if (!isjump) return;
  if (footing_.step(object(), *body, engine().time().fixed_delta(), engine().system<Navigation>())) land();
}

void EnemyBehaviour::land() {
  if (NavAgent* a = agent.get()) a->set_enabled(true);
  IsInHand = false;
  isjump = false;
  Walk = true;
  footing_.reset();
  progress_.restart();
  juice::squash_stretch(object(), 0.25f, 0.25f);
  SoundBoard::play(engine(), Sfx::Land, 1.0f, 0.6f);
}

void EnemyBehaviour::eliminate() {
  const int k = Global::KillsNumber;
  const CameraFollow* cam = CameraFollow::of(engine());
  const int p = cam ? cam->PlayersAmount : 0;
  const auto record = [&](const char* name_key, const char* avatar_key) {
    PrefStore& prefs = engine().prefs();
    const Object* handler = object().find_child("NameHandler");
    const GetThisName* shown = handler ? handler->get_component<GetThisName>() : nullptr;
    prefs.set_string(name_key, shown ? shown->ThisName : "");
    prefs.set_string(avatar_key, MyAnim ? MyAnim->avatar_name() : "");
    Log::info("{} is out: {}", shown ? shown->ThisName : object().name(), name_key);
  };
  if (p == k + 2) {
    record("thirdplace", "ThirdPlaceAvatar");
  } else if (p == k + 1) {
    record("secondplace", "SecondPlaceAvatar");
  }
  ++Global::KillsNumber;
  // Nobody is credited for a fall without a thrower.
  if (Object* thrower = WhoShootedMe.get()) {
    if (thrower->has_tag("Target")) {
      if (auto* e = thrower->get_component<EnemyBehaviour>()) e->Scale();
    } else if (auto* player = thrower->get_component<PlayerMovement>()) {
      player->Scale();
      engine().prefs().add_int("OurLevel", 1);
    }
  }
  SoundBoard::play(engine(), Sfx::Fall, Random::range(0.9f, 1.1f));
  // Whoever rides on this opponent falls on by itself rather than vanishing with it (or hanging
  // where it was let go), so every opponent counted is also counted out.
  let_go_riders(object());
  object().set_active(false);
}

void EnemyBehaviour::on_overlap(Collider& other) {
  Object& o = other.object();
  if (!o.has_tag("Target") && !o.has_tag("Player")) return;
  if (Global::match_seconds(engine()) < kCalmSeconds) return;
  followThisObject = o;
  OnAware();
}

void EnemyBehaviour::OnAware() {
  // Every contact starts a wait of its own and none is cancelled: the first to run out ends the
  // chase. The waits are deadlines in a fixed list rather than a routine each, so a crowd brushing
  // past allocates nothing; should the list ever fill, the wait that would end last gives way.
  const double end = engine().time().unscaled_time() + Random::range(4.0f, 8.0f);
  if (waits_ < kMaxWaits) {
    awareness_ends_[waits_++] = end;
  } else {
    *std::max_element(awareness_ends_.begin(), awareness_ends_.end()) = end;
  }
  isAware = true;
}

void EnemyBehaviour::StopAwaring() {
  const double now = engine().time().unscaled_time();
  for (std::size_t i = 0; i < waits_;) {
    if (awareness_ends_[i] <= now) {
      isAware = false;
      awareness_ends_[i] = awareness_ends_[--waits_];
    } else {
      ++i;
    }
  }
}

void EnemyBehaviour::on_collision(const Contact& contact) {
  Object* other = contact.other.get();
  if (!other) return;
  if (other->has_tag("Arena") && isjump) land();
  if (Global::match_seconds(engine()) < kCalmSeconds) return;
  Object* victim = nullptr;
  if (other->has_tag("Target")) {
    auto* e = other->get_component<EnemyBehaviour>();
    if (!e || e->HaveSomethingInTheHand || HaveSomethingInTheHand) return;
    seize(object(), *e);
    CollectedObject = other;
    HaveSomethingInTheHand = true;
    set_stat(MyAnim, 5);
    e->IsInHand = true;
    e->PickedUpAnimationTrigger();
    victim = other;
  } else if (other->has_tag("Player")) {
    auto* player = other->get_component<PlayerMovement>();
    if (!player || player->HaveSomethingInTheHand || HaveSomethingInTheHand) return;
    player->seized_by(object());
    HaveSomethingInTheHand = true;
    CollectedObject = other;
    set_stat(MyAnim, 5);
    player->PickedUpAnimationTrigger();
    victim = other;
  } else {
    return;
  }
  start_routine(PickToWalkPick());
  lift_over_head(*victim);
}

Routine EnemyBehaviour::PickToWalkPick() {
  co_await real_seconds(1.0f);
  set_stat(MyAnim, 6);
  co_await real_seconds(Random::range(3.0f, 6.0f));
  if (Object* v = CollectedObject.get()) tweens(engine()).kill_tweens_of(*v);
  set_stat(MyAnim, 7);
  start_routine(FromThrowTowalk());
}

Routine EnemyBehaviour::FromThrowTowalk() { return throw_from(object(), CollectedObject, HaveSomethingInTheHand); }

void EnemyBehaviour::PickedUpAnimationTrigger() { start_routine(PickedUpAnim()); }

Routine EnemyBehaviour::PickedUpAnim() { return picked_up(MyAnim); }

Routine EnemyBehaviour::RandomWalkingType() { return change_walking_style(randomWalking); }

void EnemyBehaviour::hold() { start_routine(holdfor()); }

Routine EnemyBehaviour::holdfor() {
  co_await real_seconds(0.2f);
  isjump = true;
}

void EnemyBehaviour::Scale() {
  tweens(engine()).scale(object(), 1.1f * object().local_scale().x, 0.4f);
  SoundBoard::play(engine(), Sfx::Grow, 1.2f, 0.5f);
}

}  // namespace pb::arena

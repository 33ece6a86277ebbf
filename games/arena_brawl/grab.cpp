// Shared grab and throw steps, with the motion and sound that make them land.
#include "games/arena_brawl/grab.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/gfx/particles.h"
#include "engine/motion/juice.h"
#include "engine/motion/tween.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "games/arena_brawl/enemy_behaviour.h"
#include "games/arena_brawl/sound_board.h"

namespace pb::arena {

// Carries out a grab and a throw between two characters. seize takes the victim's steering, agent,
// body and box away and hangs it under the holder, which lift_over_head relies on because it moves
// in the holder's space. throw_from gives back only the body and the box: Walk and the agent stay
// off until other code restores them. Objects and animators held across a wait are passed as Ref
// and looked up again.
void set_stat(const Ref<Animator>& anim, int value) {
  static const int id = Animator::string_to_hash("CurrentStat");
  if (Animator* a = anim.get()) a->set_integer(id, value);
}

Collider* solid_box(const Object& character) {
  // Walked in place: a list of the boxes would be built at every grab and throw.
  for (const auto& c : character.components()) {
    // Triggers are skipped and the first solid box wins; a character without one gives null, which
    // each caller here tests.
    if (auto* box = dynamic_cast<BoxCollider*>(c.get()); box && !box->is_trigger()) return box;
  }
  return nullptr;
}

void seize(Object& holder, EnemyBehaviour& victim) {
  Object& v = victim.object();
  victim.Walk = false;
  victim.isjump = true;
  if (NavAgent* agent = victim.agent.get()) agent->set_enabled(false);
  if (auto* rb = v.get_component<Rigidbody>()) rb->set_kinematic(true);
  if (Collider* box = solid_box(v)) box->set_enabled(false);
  v.set_parent(&holder, true);
  victim.WhoShootedMe = holder;
}

void lift_over_head(Object& victim) {
  Engine& engine = *victim.engine();
  tweens(engine).move_local(victim, vec3(0.015f, 2.2f, 0.0f), 0.8f);
  tweens(engine).rotate_local(victim, vec3(0.0f, 180.0f, 0.0f), 0.5f);
  if (Object* parent = victim.parent()) juice::squash_stretch(*parent, 0.2f, 0.25f);
  // The sibling index varies the sound's last argument between 1.0, 1.1 and 1.2: index 4 gives 4 %
  // 3 = 1, so 1.1.
  SoundBoard::play(engine, Sfx::Grab, 1.0f + 0.1f * static_cast<float>(victim.index_in_parent() % 3));
}

Routine throw_from(Object& holder, Ref<Object> victim, bool& holding) {
  if (Object* v = victim.get()) {
    if (auto* rb = v->get_component<Rigidbody>()) {
      // Must come before the forces, since a kinematic body ignores them.
      rb->set_kinematic(false);
      rb->add_force(holder.forward() * 250.0f);
      rb->add_force(vec3(0.0f, 350.0f, 0.0f));
    }
    v->set_parent(nullptr, true);
    if (auto* puff = holder.component_in_subtree<ParticleSystem>()) puff->emit(14);
    SoundBoard::play(*holder.engine(), Sfx::Throw);
    if (holder.has_tag("Player") || v->has_tag("Player")) juice::shake(*holder.engine(), 0.18f, 0.25f);
  }
  co_await real_seconds(0.2f);
  // The box stayed off so the victim could clear the holder without hitting it. The victim may be
  // gone after the wait, hence the second lookup.
  if (Object* v = victim.get()) {
    if (Collider* box = solid_box(*v)) box->set_enabled(true);
  }
  co_await real_seconds(1.0f);
  // Clears 1.2 s after the throw even if the victim is gone; until then the holder still counts as
  // carrying.
  holding = false;
}

Routine picked_up(Ref<Animator> anim) {
  set_stat(anim, 8);
  co_await real_seconds(1.0f);
  set_stat(anim, 9);
}

Routine change_walking_style(int& style) {
  for (;;) {
    // The upper bound is excluded, so the style is 1, 2 or 3; PlayerMovement adds 1 to reach stats
    // 2 to 4.
    style = Random::range(1, 4);
    co_await real_seconds(Random::range(3.0f, 6.0f));
  }
}

}  // namespace pb::arena

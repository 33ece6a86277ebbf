// Whole matches, seeded, on every arena: a player who never touches the screen and one who chases
// and throws, at 60 and at 20 frames a second and (in the long sweep) at 60 with jittered frames. Every match must end
// (the end panel or the podium) and along the way nobody may stay perched off the floor, hang in the air or jog on the
// spot. ARENA_SWEEP_SEEDS=N plays N seeds of every kind instead of the lean set (scripts/arena_sweep.sh).
#include "tests/support/sweep.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "engine/input/input.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/rigidbody.h"
#include "games/arena_brawl/arena_layouts.h"
#include "games/arena_brawl/camera_follow.h"
#include "games/arena_brawl/footing.h"
#include "games/arena_brawl/global.h"
#include "games/arena_brawl/player_movement.h"
#include "tests/games/arena_brawl/brawl_fixture.h"

namespace pb::arena {
namespace {

enum class Play { Passive, Busy };

struct Kind {
  Play play;
  int fps;
  float limit;          // seconds the match may last
  bool jitter = false;  // each frame 0-30 ms longer, drawn from the seed
};

// The longest spell of each fault seen in one match, in seconds.
struct Spells {
  float perched = 0.0f;
  float hanging = 0.0f;
  float jogging = 0.0f;
};

struct Outcome {
  bool ended = false;
  bool won = false;
  float seconds = 0.0f;
  Spells worst;
};

// Per character, how long each fault has lasted so far.
struct Watch {
  Ref<Object> who;
  Spells now;
  vec3 last{0.0f};
};

void track(Watch& w, float dt, Spells& worst) {
  const Object* o = w.who.get();
  if (!o || !o->effective_active()) return;
  const auto* body = o->get_component<Rigidbody>();
  const bool free = body && !body->is_kinematic() && !o->parent();
  const bool resting = free && std::abs(body->velocity().y) < 0.3f;
  // Standing still off the floor (a pillar, a wall, a head).
  w.now.perched = resting && !feet_on_floor(*o) ? w.now.perched + dt : 0.0f;
  // Let go, yet kinematic and still: nothing would ever move it again.
  const bool still = glm::distance(o->position(), w.last) < 1e-4f;
  w.now.hanging = body && body->is_kinematic() && !o->parent() && still ? w.now.hanging + dt : 0.0f;
  w.last = o->position();
  const auto* e = o->get_component<EnemyBehaviour>();
  const NavAgent* a = e ? e->agent.get() : nullptr;
  const bool jogging = a && a->on_mesh() && a->current_speed() > 2.0f && e->ground_speed() < 0.3f;
  w.now.jogging = jogging ? w.now.jogging + dt : 0.0f;
  worst.perched = std::max(worst.perched, w.now.perched);
  worst.hanging = std::max(worst.hanging, w.now.hanging);
  worst.jogging = std::max(worst.jogging, w.now.jogging);
}

// The busy player: a drag from the stick's middle towards the nearest opponent, held a second,
// then let go (a throw whenever it holds someone).
class BusyPlayer {
 public:
  void frame(Engine& engine, float dt) {
    Input& input = *engine.system<Input>();
    const vec2 pad(input.screen_size().x * 0.5f, input.screen_size().y * 0.85f);
    clock_ += dt;
    if (down_ && clock_ > 1.1f) {
      input.touch_up(0, at_);
      down_ = false;
      clock_ = 0.0f;
    } else if (!down_ && clock_ > 0.3f) {
      at_ = pad + aim(engine) * 160.0f;
      input.touch_down(0, pad);
      input.touch_move(0, at_);
      down_ = true;
      clock_ = 0.0f;
    }
  }

 private:
  // Screen right is world +x, screen up is world +z.
  static vec2 aim(Engine& engine) {
    const Object* me = engine.find_with_tag("Player");
    if (!me || !me->effective_active()) return vec2(0.0f);
    vec2 best(0.0f);
    float nearest = 1e9f;
    for (const Object* o : engine.find_all_with_tag("Target")) {
      if (!o->effective_active()) continue;
      const vec3 d = o->position() - me->position();
      const float len = glm::length(vec2(d.x, d.z));
      if (len < nearest && len > 1e-3f) {
        nearest = len;
        best = vec2(d.x, -d.z) / len;
      }
    }
    return best;
  }
  float clock_ = 0.0f;
  bool down_ = false;
  vec2 at_{0.0f};
};

Outcome play_match(const std::string& scene, std::uint64_t seed, const Kind& kind) {
  pb::test::TestWorld world({.seed = seed});
  host::install_systems(world.engine(), true);
  register_arena_brawl(world->registry());
  Engine& engine = world.engine();
  engine.load_scene(scene);
  engine.step(1);
  std::vector<Watch> watches;
  for (Object* o : engine.find_all_with_tag("Target")) watches.push_back({*o, {}, o->position()});
  if (Object* p = engine.find_with_tag("Player")) watches.push_back({*p, {}, p->position()});
  BusyPlayer busy;
  Outcome out;
  const float base = 1.0f / static_cast<float>(kind.fps);
  // Its own generator: the jitter leaves the game's draws as they are.
  std::mt19937 jitter(static_cast<std::uint32_t>(seed));
  std::uniform_real_distribution<float> extra(0.0f, 0.030f);
  const CameraFollow* camera = CameraFollow::of(engine);
  const Object* panel = camera ? camera->Continuebutton.get() : nullptr;
  EXPECT_NE(panel, nullptr) << scene << ": an end panel to show";
  for (float t = 0.0f, dt = base; t < kind.limit; t += dt) {
    dt = kind.jitter ? base + extra(jitter) : base;
    if (kind.play == Play::Busy) busy.frame(engine, dt);
    engine.step(1, dt);
    out.seconds = t + dt;
    if (engine.active_scene_name() == "Paudium") {
      out.ended = out.won = true;
      break;
    }
    if (panel && panel->effective_active()) {
      out.ended = true;
      break;
    }
    for (Watch& w : watches) track(w, dt, out.worst);
  }
  return out;
}

int sweep_seeds() { return pb::test::sweep_seeds("ARENA_SWEEP_SEEDS"); }

class WholeMatch : public ::testing::TestWithParam<int> {};

TEST_P(WholeMatch, EndsWithNobodyPerchedHangingOrJogging) {
  const std::string scene = arena_scene_name(GetParam());
  // The lean set: one passive match at 60 fps and one busy one at 20, on a seed per arena.
  std::vector<std::pair<Kind, std::uint64_t>> plays{
      {{Play::Passive, 60, 125.0f}, static_cast<std::uint64_t>(GetParam())},
      {{Play::Busy, 20, 180.0f}, static_cast<std::uint64_t>(GetParam() + 100)}};
  if (const int seeds = sweep_seeds()) {
    plays.clear();
    for (int s = 1; s <= seeds; ++s) {
      for (const Kind& k :
           {Kind{Play::Passive, 60, 125.0f}, Kind{Play::Passive, 20, 125.0f}, Kind{Play::Passive, 60, 125.0f, true},
            Kind{Play::Busy, 60, 180.0f}, Kind{Play::Busy, 20, 180.0f}, Kind{Play::Busy, 60, 180.0f, true}})
        plays.emplace_back(k, static_cast<std::uint64_t>(s));
    }
  }
  for (const auto& [kind, seed] : plays) {
    const Outcome o = play_match(scene, seed, kind);
    const char* who = kind.play == Play::Busy ? "busy" : "passive";
    if (sweep_seeds() > 0)
      std::printf("SWEEP %s seed %llu %s %d%s fps: %s after %.1f s; perched %.2f hanging %.2f jogging %.2f\n",
                  scene.c_str(), static_cast<unsigned long long>(seed), who, kind.fps, kind.jitter ? "+jitter" : "",
                  !o.ended ? "RUNNING" : (o.won ? "podium" : "lost"), o.seconds, o.worst.perched, o.worst.hanging,
                  o.worst.jogging);
    // One whole line at a time: the long sweep runs arenas side by side into one pipe.
    if (sweep_seeds() > 0) std::fflush(stdout);
    const std::string at = scene + " seed " + std::to_string(seed) + " " + who + " at " + std::to_string(kind.fps);
    EXPECT_TRUE(o.ended) << at << ": still playing after " << o.seconds << " s";
    EXPECT_LT(o.worst.perched, 4.0f) << at;
    EXPECT_LT(o.worst.hanging, 1.0f) << at;
    EXPECT_LT(o.worst.jogging, 2.0f) << at;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryArena, WholeMatch, ::testing::Range(1, kArenaCount + 1),
                         [](const auto& arena) { return arena_scene_name(arena.param); });

}  // namespace
}  // namespace pb::arena

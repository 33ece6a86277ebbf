// The four benchmark workloads and their end-of-run checks.
#include "bench/scenes/bench_scenes.h"

#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/motion/tween.h"
#include "engine/physics/physics_world.h"

namespace pb::bench {

namespace {

// Runs `check` once the host has played its last frame in `scene`; a false result fails the run.
// The check hangs on the engine rather than on an object, so a scene can measure with no objects.
void add_check(Engine& e, const std::string& scene, std::function<bool(Engine&)> check) {
  auto tokens = std::make_shared<std::pair<EventToken, EventToken>>();
  tokens->first = e.before_exit.subscribe([&e, scene, check = std::move(check)] {
    if (e.active_scene_name() == scene && !check(e)) e.set_exit_status(1);
  });
  tokens->second = e.active_scene_changed.subscribe([&e, scene, tokens](const std::string& from, const std::string&) {
    if (from != scene) return;
    e.before_exit.unsubscribe(tokens->first);
    e.active_scene_changed.unsubscribe(tokens->second);
  });
}

// Fixed steps the physics clock must have taken for the frames played so far.
std::uint64_t expected_steps(Engine& e) {
  return static_cast<std::uint64_t>(std::floor(e.time().time() / e.time().fixed_delta() + 1e-6));
}

bool steps_match(Engine& e, const char* scene) {
  if (e.physics_steps() == expected_steps(e)) return true;
  Log::error("{}: {} physics steps for {:.3f} s of play, expected {}.", scene, e.physics_steps(), e.time().time(),
             expected_steps(e));
  return false;
}

// ---------------------------------------------------------------- bench.behaviours

// The size a scene was asked for, or its default.
int count_or(const Engine& e, int fallback) { return e.config().bench_count > 0 ? e.config().bench_count : fallback; }

// Sums in double, as the engine's clock does, so the sum matches it exactly over any run length.
class AddFrameTime : public Behaviour {
 public:
  void on_frame() override { total += engine().time().delta(); }
  double total = 0.0;
};

void build_behaviours(Engine& e) {
  const int objects = count_or(e, 10'000);
  auto adders = std::make_shared<std::vector<Ref<AddFrameTime>>>();
  adders->reserve(static_cast<std::size_t>(objects));
  for (int i = 0; i < objects; ++i) adders->emplace_back(e.create_object("o").add_component<AddFrameTime>());
  add_check(e, "bench.behaviours", [adders](Engine& engine) {
    const double expected = engine.time().time();
    int wrong = 0;
    for (const auto& a : *adders) {
      if (!a || std::abs(a->total - expected) > 1e-3) ++wrong;
    }
    if (wrong != 0) {
      Log::error("bench.behaviours: {} of {} behaviours did not sum the frame time {:.4f} s.", wrong, adders->size(),
                 expected);
    }
    return wrong == 0 && steps_match(engine, "bench.behaviours");
  });
}

// ---------------------------------------------------------------- bench.tower

constexpr int kRings = 20;  // by default
constexpr int kSegments = 12;
constexpr float kRingSpacing = 2.0f;
constexpr float kRingRadius = 2.0f;
constexpr vec3 kSegmentHalfExtents{0.4f, 0.1f, 0.4f};
constexpr float kTurnDegreesPerSecond = 60.0f;
constexpr float kQueryRadius = 0.1f;
constexpr float kQueryDrop = 0.3f;

class TurnInPhysicsStep : public Behaviour {
 public:
  void on_physics_step() override {
    object().rotate({0.0f, kTurnDegreesPerSecond * engine().time().fixed_delta(), 0.0f}, Space::World);
  }
};

// Queries under the ball every step and checks every hit against the segment's own box.
class TowerProbe : public Behaviour {
 public:
  void on_create() override { hits_.reserve(16); }
  void on_physics_step() override {
    PhysicsWorld* world = engine().system<PhysicsWorld>();
    if (world == nullptr || !ball) return;
    ++steps;
    const vec3 point = ball->position() - vec3(0.0f, kQueryDrop, 0.0f);
    if (world->overlap_sphere(point, kQueryRadius, hits_, QueryTriggers::Ignore, "Segment") == 0) return;
    ++hit_steps;
    for (Collider* c : hits_) {
      // The query's sphere touches the box: its centre lies within the box grown by the radius.
      const vec3 local = glm::abs(c->object().world_to_local(point));
      const vec3 reach = kSegmentHalfExtents + vec3(kQueryRadius + 1e-3f);
      if (local.x > reach.x || local.y > reach.y || local.z > reach.z) ++wrong_hits;
    }
  }
  Ref<Object> ball;
  int steps = 0;
  int hit_steps = 0;
  int wrong_hits = 0;

 private:
  std::vector<Collider*> hits_;
};

void build_tower(Engine& e) {
  const int rings = count_or(e, kRings);
  Object& tower = e.create_object("Tower");
  tower.add_component<TurnInPhysicsStep>();
  for (int r = 0; r < rings; ++r) {
    Object& ring = e.create_object("Ring", &tower);
    ring.set_local_position({0.0f, static_cast<float>(r) * kRingSpacing, 0.0f});
    for (int s = 0; s < kSegments; ++s) {
      const float degrees = 360.0f / kSegments * static_cast<float>(s);
      Object& segment = e.create_object("Segment", &ring);
      segment.set_tag("Segment");
      const float a = glm::radians(degrees);
      segment.set_local_position({kRingRadius * std::cos(a), 0.0f, kRingRadius * std::sin(a)});
      // Each box's long side follows the circle's tangent, leaving gaps between neighbours.
      segment.set_local_angles({0.0f, -degrees, 0.0f});
      segment.add_component<BoxCollider>(kSegmentHalfExtents * 2.0f);
    }
  }
  Object& ball = e.create_object("Ball");
  // The ball runs down the whole tower at the same speed however tall it is.
  const float height = static_cast<float>(rings) * kRingSpacing;
  ball.set_position({kRingRadius, height, 0.0f});
  ball.add_component<Rigidbody>().set_kinematic(true);
  ball.add_component<SphereCollider>(0.25f);
  if (auto* tweens = e.system<TweenSystem>()) {
    tweens->move_y(ball, 0.0f, height / 10.0f).loops(-1, LoopType::Restart).physics_pass();
  }
  auto& probe = e.create_object("Probe").add_component<TowerProbe>();
  probe.ball = ball;
  Ref<TowerProbe> probe_ref(probe);
  Ref<Object> tower_ref(tower);
  add_check(e, "bench.tower", [probe_ref, tower_ref](Engine& engine) {
    const TowerProbe* p = probe_ref.get();
    if (p == nullptr || !tower_ref || p->steps == 0) {
      Log::error("bench.tower: the probe did not run.");
      return false;
    }
    bool ok = steps_match(engine, "bench.tower");
    const double share = static_cast<double>(p->hit_steps) / p->steps;
    Log::info("bench.tower: {} steps, the query met segments on {:.1f}% of them.", p->steps, share * 100);
    if (const PhysicsWorld* world = engine.system<PhysicsWorld>(); world != nullptr && engine.physics_steps() > 0) {
      const auto counts = world->sync_counts();
      const double steps = static_cast<double>(engine.physics_steps());
      Log::info("bench.tower: the tower's colliders synced {:.2f} times a step, {:.1f} segments looked at a step.",
                static_cast<double>(counts.group_syncs) / steps, static_cast<double>(counts.members_seen) / steps);
    }
    if (share < 0.05 || share > 0.5) {
      Log::error("bench.tower: the query met segments on {:.1f}% of {} steps, outside 5%..50%.", share * 100, p->steps);
      ok = false;
    }
    if (p->wrong_hits != 0) {
      Log::error("bench.tower: {} hits were segments that do not hold the query point.", p->wrong_hits);
      ok = false;
    }
    const double expected =
        std::fmod(kTurnDegreesPerSecond * 0.02 * static_cast<double>(engine.physics_steps()), 360.0);
    const double angle = tower_ref->angles().y;
    const double error = std::abs(std::remainder(angle - expected, 360.0));
    if (error > 0.05) {
      Log::error("bench.tower: the tower is at {:.3f} degrees, expected {:.3f}.", angle, expected);
      ok = false;
    }
    return ok;
  });
}

// ---------------------------------------------------------------- bench.rigid

constexpr int kFloorColumns = 25;
constexpr int kSpheresPerRow = 20;
constexpr int kSpheres = 200;  // by default

void build_rigid(Engine& e) {
  // The floor grows with the spheres, so each still drops onto a tile of its own: 20 to a row,
  // five rows of tiles spare on either side.
  const int spheres_wanted = count_or(e, kSpheres);
  const int sphere_rows = (spheres_wanted + kSpheresPerRow - 1) / kSpheresPerRow;
  const int floor_rows = sphere_rows + 10;
  Object& floor = e.create_object("Floor");
  int rim = 0;
  for (int x = 0; x < kFloorColumns; ++x) {
    for (int z = 0; z < floor_rows; ++z) {
      const bool border = x == 0 || z == 0 || x == kFloorColumns - 1 || z == floor_rows - 1;
      rim += border ? 1 : 0;
      Object& box = e.create_object("Tile", &floor);
      box.set_local_position({static_cast<float>(x), border ? 1.0f : 0.0f, static_cast<float>(z)});
      box.add_component<BoxCollider>(vec3(1.0f));
    }
  }
  const int expected_rim = 2 * kFloorColumns + 2 * floor_rows - 4;
  if (rim != expected_rim) Log::error("bench.rigid: the rim has {} boxes, not {}.", rim, expected_rim);
  auto spheres = std::make_shared<std::vector<Ref<Object>>>();
  spheres->reserve(static_cast<std::size_t>(spheres_wanted));
  // 20 drop points a row over the middle of the floor, one above each tile centre, each nudged and
  // lifted at random.
  for (int i = 0; i < spheres_wanted; ++i) {
    const float x = 2.0f + static_cast<float>(i % kSpheresPerRow) + Random::range(-0.1f, 0.1f);
    const int row = i / kSpheresPerRow;
    const float z = 5.0f + static_cast<float>(row) + Random::range(-0.1f, 0.1f);
    Object& s = e.create_object("Sphere");
    s.set_position({x, Random::range(3.0f, 4.2f), z});
    auto& body = s.add_component<Rigidbody>();
    body.set_sleeping_allowed(false);
    s.add_component<SphereCollider>(0.4f);
    spheres->emplace_back(s);
  }
  add_check(e, "bench.rigid", [spheres, floor_rows](Engine& engine) {
    int outside = 0;
    for (const auto& s : *spheres) {
      if (!s) {
        ++outside;
        continue;
      }
      const vec3 p = s->position();
      const bool inside =
          p.x > 0.5f && p.x < kFloorColumns - 1.5f && p.z > 0.5f && p.z < floor_rows - 1.5f && p.y > 0.7f;
      outside += inside ? 0 : 1;
    }
    Log::info("bench.rigid: {} of {} spheres rest on the floor.", spheres->size() - outside, spheres->size());
    if (outside != 0) Log::error("bench.rigid: {} of {} spheres left the floor.", outside, spheres->size());
    return outside == 0 && steps_match(engine, "bench.rigid");
  });
}

}  // namespace

void register_bench_scenes(Registry& registry) {
  registry.add_hidden_scene("bench.empty", [](Engine& e) {
    add_check(e, "bench.empty", [](Engine& engine) { return steps_match(engine, "bench.empty"); });
  });
  registry.add_hidden_scene("bench.behaviours", build_behaviours);
  registry.add_hidden_scene("bench.tower", build_tower);
  registry.add_hidden_scene("bench.rigid", build_rigid);
}

}  // namespace pb::bench

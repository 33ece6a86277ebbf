// Particle emission and simulation.
#include "engine/gfx/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace pb {

namespace {
// Keeps each emitter's live particles packed at the front of its pool: spawn_one writes at
// alive_count_, and simulate moves the last live one into a dead one's place. on_frame drives
// simulate, which ages and moves particles first and then emits from the pending burst and the
// rate, so new ones first move in the next step. play and stop set the state that simulate reads.
// Each system seeds its own generator from the shared g_seed.
std::uint64_t g_seed = 0x9E3779B97F4A7C15ull;

template <class Fn>
void for_each_system_below(const Object& o, Fn&& fn) {
  for (std::size_t i = 0; i < o.child_count(); ++i) {
    Object* c = o.child(i);
    if (ParticleSystem* ps = c->get_component<ParticleSystem>()) fn(*ps);
    for_each_system_below(*c, fn);
  }
}
}  // namespace

ParticleSystem::ParticleSystem() : rng_(g_seed += 0x9E3779B97F4A7C15ull) {}

ParticleSystem::~ParticleSystem() { gfx::ComponentList<ParticleSystem>::remove(list_slot_); }

void ParticleSystem::on_enable() { gfx::ComponentList<ParticleSystem>::add(this, list_slot_); }
void ParticleSystem::on_disable() { gfx::ComponentList<ParticleSystem>::remove(list_slot_); }

// A xorshift step; its top 24 bits divided by 2^24 give a value in [0, 1) that a float holds
// exactly, so 1 itself never comes out.
float ParticleSystem::next_random() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 7;
  rng_ ^= rng_ << 17;
  return static_cast<float>(rng_ >> 40) / static_cast<float>(1ull << 24);
}

void ParticleSystem::ensure_pool() {
  max_particles = std::clamp(max_particles, 1, 100000);
  if (pool_.capacity() < static_cast<std::size_t>(max_particles))
    pool_.reserve(static_cast<std::size_t>(max_particles));
}

void ParticleSystem::on_start() {
  ensure_pool();  // while the scene loads, not at the first burst in play
  if (autoplay && !started_) play(false);
}

void ParticleSystem::play(bool with_children) {
  started_ = true;
  // A system already emitting keeps its cycle and its debt; only a stopped or finished one starts
  // afresh.
  if (!playing_ || !emitting_) {
    playing_ = true;
    emitting_ = true;
    cycle_time_ = 0.0f;
    emit_debt_ = 0.0f;
    burst_pending_ = burst > 0;
  }
  // The walk reaches every depth by itself, so each system is told false, or it would walk its own
  // subtree again.
  if (with_children) for_each_system_below(object(), [](ParticleSystem& ps) { ps.play(false); });
}

void ParticleSystem::stop(bool with_children, bool clear) {
  started_ = true;  // a stop before the first frame cancels autoplay
  emitting_ = false;
  playing_ = false;
  if (clear) {
    pool_.clear();
    alive_count_ = 0;
  }
  if (with_children) for_each_system_below(object(), [clear](ParticleSystem& ps) { ps.stop(false, clear); });
}

void ParticleSystem::emit(int count) {
  if (count < 0) {
    Log::error("ParticleSystem::emit: negative count {}", count);
    return;
  }
  ensure_pool();
  for (int i = 0; i < count; ++i) spawn_one();
}

void ParticleSystem::spawn_one() {
  if (alive_count_ >= static_cast<std::size_t>(max_particles)) return;
  // A direction inside the cone about the object's up axis.
  const float cos_max = std::cos(std::clamp(spread_degrees, 0.0f, 180.0f) * kPi / 180.0f);
  // Even steps in the cosine spread directions evenly over the cap: at 25 degrees cos_max is about
  // 0.906, so cz falls between 0.906 and 1.
  const float cz = 1.0f - next_random() * (1.0f - cos_max);
  const float sz = std::sqrt(std::max(0.0f, 1.0f - cz * cz));
  const float phi = next_random() * 2.0f * kPi;
  const vec3 local_dir{sz * std::cos(phi), cz, sz * std::sin(phi)};
  const Object& o = object();
  const vec3 dir = o.rotation() * local_dir;
  vec3 offset(0.0f);
  if (emit_radius > 0.0f) {
    vec3 p;
    // Points of the cube outside the unit sphere are drawn again, which keeps the density even;
    // about 52% are kept.
    do {
      p = vec3(next_random(), next_random(), next_random()) * 2.0f - 1.0f;
    } while (glm::dot(p, p) > 1.0f);
    offset = p * emit_radius;
  }
  const float s = speed * (1.0f + (next_random() * 2.0f - 1.0f) * speed_spread);
  // The floor keeps the lifetime above zero, as size_at and color_at divide by it.
  const float life = std::max(0.01f, lifetime * (1.0f + (next_random() * 2.0f - 1.0f) * lifetime_spread));
  Particle p{o.position() + offset, dir * s, 0.0f, life};
  if (alive_count_ < pool_.size())
    pool_[alive_count_] = p;
  else
    pool_.push_back(p);
  ++alive_count_;
}

void ParticleSystem::simulate(float dt) {
  if (dt <= 0.0f) return;
  ensure_pool();
  // Age and move; the dead are swapped out of the live range.
  const vec3 g = gravity * gravity_scale;
  for (std::size_t i = 0; i < alive_count_;) {
    Particle& p = pool_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // i stays put after this, so the particle moved in is aged in this same step.
      p = pool_[alive_count_ - 1];
      --alive_count_;
      continue;
    }
    p.velocity += g * dt;
    p.position += p.velocity * dt;
    ++i;
  }
  if (!emitting_) return;
  if (burst_pending_) {
    burst_pending_ = false;
    for (int i = 0; i < burst; ++i) spawn_one();
  }
  // A one-shot emits only up to its end: with duration 5 and cycle_time_ 4.99, a dt of 0.016
  // counts as 0.01.
  const float step = looping ? dt : std::min(dt, std::max(0.0f, duration - cycle_time_));
  emit_debt_ += rate * step;
  // Fractions carry over: rate 10 at 60 frames per second adds 0.167 a frame, so about one
  // particle every six frames.
  while (emit_debt_ >= 1.0f) {
    emit_debt_ -= 1.0f;
    spawn_one();
  }
  cycle_time_ += dt;
  if (cycle_time_ >= duration && duration > 0.0f) {
    if (looping) {
      cycle_time_ = std::fmod(cycle_time_, duration);
      burst_pending_ = burst > 0;
    } else {
      emitting_ = false;
      playing_ = alive_count_ > 0;
    }
  }
}

void ParticleSystem::on_frame() {
  simulate(engine().time().delta());
  if (!emitting_ && alive_count_ == 0) playing_ = false;
}

bool ParticleSystem::is_alive(bool with_children) const {
  bool alive = is_emitting() || alive_count_ > 0;
  if (with_children && !alive) {
    for_each_system_below(object(), [&alive](ParticleSystem& ps) { alive = alive || ps.is_alive(false); });
  }
  return alive;
}

float ParticleSystem::size_at(const Particle& p) const {
  const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  return birth_size + (end_size - birth_size) * t;
}

Color ParticleSystem::color_at(const Particle& p) const {
  return Color::lerp(birth_color, end_color, p.age / p.lifetime);
}

}  // namespace pb

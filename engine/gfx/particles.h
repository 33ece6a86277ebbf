// CPU particle systems: emitters, a fixed pool of particles, simulation in the frame pass.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/gfx/component_list.h"
#include "engine/gfx/sprite.h"

namespace pb {

// What an emitter does, as one value: a game describes an effect with designated initialisers
// (`ps.configure({.looping = false, .burst = 30, .lifetime = 0.6f})`) instead of field by field.
struct ParticleSettings {
  bool autoplay = true;  // plays by itself at the first frame
  bool looping = true;
  float duration = 5.0f;         // seconds of one emission cycle
  float rate = 10.0f;            // particles per second while emitting
  int burst = 0;                 // particles emitted at once at the start of each cycle
  float lifetime = 1.0f;         // seconds
  float lifetime_spread = 0.0f;  // each lifetime is lifetime * (1 +- spread)
  float speed = 3.0f;            // units per second at birth
  float speed_spread = 0.0f;
  float spread_degrees = 25.0f;  // cone half-angle about the object's up axis (180: all around)
  float emit_radius = 0.0f;      // birth points are spread inside a sphere of this radius
  float birth_size = 0.2f;
  float end_size = 0.2f;
  Color birth_color = Color::white();
  Color end_color = Color::white().with_alpha(0.0f);
  vec3 gravity{0.0f, -9.81f, 0.0f};
  float gravity_scale = 0.0f;  // 1: full gravity
  int max_particles = 256;
  Sprite sprite = sprites::soft_dot();
};

// Particles are simulated in world space during on_frame (scaled time) whether or not anything is
// drawn, so play / alive behave the same headless. The pool holds max_particles; emission beyond
// that is dropped. Drawn as camera-facing quads of the sprite, blended.
class ParticleSystem : public Behaviour, public ParticleSettings {
 public:
  ParticleSystem();
  ~ParticleSystem() override;

  // Replaces every setting at once; what is playing and alive stays as it is.
  void configure(const ParticleSettings& settings) { static_cast<ParticleSettings&>(*this) = settings; }

  // --- control
  // Starts (or restarts after stop) emitting; children's systems too when asked.
  void play(bool with_children = true);
  // Stops emitting; live particles finish their lives unless `clear` drops them at once.
  void stop(bool with_children = true, bool clear = false);
  // Emits n particles now, playing or not.
  void emit(int count);
  [[nodiscard]] bool is_playing() const { return playing_; }
  [[nodiscard]] bool is_emitting() const { return playing_ && emitting_; }
  // Emitting or with particles still alive; with_children includes every system below it.
  [[nodiscard]] bool is_alive(bool with_children = true) const;
  [[nodiscard]] std::size_t particle_count() const { return alive_count_; }

  struct Particle {
    vec3 position;
    vec3 velocity;
    float age;
    float lifetime;
  };
  [[nodiscard]] const std::vector<Particle>& particles() const { return pool_; }
  [[nodiscard]] std::size_t alive_count() const { return alive_count_; }
  [[nodiscard]] float size_at(const Particle& p) const;
  [[nodiscard]] Color color_at(const Particle& p) const;

  // Advances by dt seconds (on_frame calls it with the frame's scaled delta).
  void simulate(float dt);

  void on_start() override;
  void on_frame() override;
  void on_enable() override;
  void on_disable() override;

 private:
  friend class gfx::ComponentList<ParticleSystem>;
  float next_random();
  void spawn_one();
  void ensure_pool();

  std::vector<Particle> pool_;  // [0, alive_count_) are alive
  std::size_t alive_count_ = 0;
  bool playing_ = false;
  bool emitting_ = false;
  bool started_ = false;
  float cycle_time_ = 0.0f;
  float emit_debt_ = 0.0f;
  bool burst_pending_ = false;
  std::uint64_t rng_;
  gfx::ListSlot list_slot_;
};

}  // namespace pb

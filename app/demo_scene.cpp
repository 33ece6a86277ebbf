// "EngineDemo": a few turning objects and a routine that logs, enough to see the frame run.
#include "app/demo_scene.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace pb::app {

namespace {
class Spinner : public Behaviour {
 public:
  explicit Spinner(float degrees_per_second = 90.0f) : speed_(degrees_per_second) {}
  // Multiplying by the frame's delta keeps the turn rate independent of frame rate: at 90 degrees
  // a second, a 0.02 s frame turns 1.8 degrees.
  void on_frame() override { object().rotate({0.0f, speed_ * engine().time().delta(), 0.0f}); }

 private:
  float speed_;
};

class Heartbeat : public Behaviour {
 public:
  void on_start() override { start_routine(beat()); }

 private:
  Routine beat() {
    // The loop has no exit of its own; each co_await suspends it, so it never blocks the frame. n
    // counts finished waits, not measured time.
    for (int n = 1;; ++n) {
      co_await seconds(1.0f);
      Log::info("EngineDemo: {} s, {} physics steps", n, engine().physics_steps());
    }
  }
};
}  // namespace

void register_demo(Registry& registry) {
  registry.add_scene("EngineDemo", [](Engine& e) {
    Object& root = e.create_object("Demo");
    root.add_component<Heartbeat>();
    for (int i = 0; i < 3; ++i) {
      Object& o = e.create_object("Spinner " + std::to_string(i + 1), &root);
      // Centres the row on the parent: i = 0, 1, 2 gives x = -2, 0, 2.
      o.set_local_position({static_cast<float>(i) * 2.0f - 2.0f, 0.0f, 0.0f});
      o.add_component<Spinner>(45.0f * static_cast<float>(i + 1));
    }
  });
}

}  // namespace pb::app

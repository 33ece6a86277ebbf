// Where a routine's wait records what it waits for.
#include "engine/core/routine.h"

#include "engine/core/log.h"

namespace pb {

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::error("A routine ended with an exception: {}", e.what());
  } catch (...) {
    Log::error("A routine ended with an unknown exception.");
  }
}

namespace detail {
void WaitAwaitable::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = kind;
  switch (kind) {
    case WaitKind::Seconds:
      p.wake_time = now_scaled() + amount;
      break;
    case WaitKind::RealSeconds:
      p.wake_time = now_real() + amount;
      break;
    case WaitKind::NextFrame:
      p.wake_frame = frame_counter();
      break;
    case WaitKind::PhysicsStep:
      p.wake_frame = physics_step_counter();
      break;
    case WaitKind::EndOfFrame:
      p.wake_frame = end_of_frame_counter();
      break;
    default:
      break;
  }
}
}  // namespace detail

}  // namespace pb

// Timed sequences as C++20 coroutines, and the waits they may co_await.
//
//   Routine blink() { for (;;) { toggle(); co_await seconds(0.5f); } }
//   handle_ = start_routine(blink());
//
// A routine runs at once up to its first wait, then resumes at the point of the frame its wait
// names (see docs/architecture.md). It stops when stopped through its handle, or when its
// behaviour's object is deactivated or destroyed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

// The browser build's C++ library still keeps coroutines in <experimental/coroutine>, under std::experimental.
#if __has_include(<coroutine>)
#include <coroutine>
namespace pb::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace pb::coro
#else
#include <experimental/coroutine>
namespace pb::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace pb::coro
#endif

namespace pb {

enum class WaitKind : std::uint8_t { None, Seconds, RealSeconds, NextFrame, PhysicsStep, EndOfFrame, Until };

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double wait_seconds = 0.0;        // Seconds, RealSeconds: as asked, until the engine sets wake_time
    double wake_time = 0.0;           // Seconds, RealSeconds
    std::uint64_t wake_frame = 0;     // NextFrame, EndOfFrame, PhysicsStep: the counter value when set
    const void* predicate = nullptr;  // Until: the awaitable, alive for as long as the wait
    bool (*test)(const void*) = nullptr;

    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    // Frames come from free lists by size, so a steady stream of short routines reuses the frames
    // of those that ended instead of going to the heap for each.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  // Hands the coroutine to the scheduler, which owns it from then on.
  [[nodiscard]] Handle release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

// What start_routine returns; a zero id is no routine.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

// Sets aside at least `per_size` free frames of every small frame size on this thread, so the first
// routines of a busy moment (a throw, a knock-out) reuse frames instead of going to the heap.
// Call it while a scene loads, with about as many as may run at once.
void reserve_routine_frames(std::size_t per_size);

namespace detail {
// Routine frames taken from the heap since start-up (not those reused from the free lists).
std::uint64_t routine_frames_from_heap();

struct WaitAwaitable {
  WaitKind kind;
  double amount;
  bool await_ready() const noexcept { return false; }
  // The wait is told to the engine that resumed the routine; it sets the wake point on its own
  // clocks as the routine hands control back.
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = kind;
    h.promise().wait_seconds = amount;
  }
  void await_resume() const noexcept {}
};

template <class Pred>
struct UntilAwaitable {
  Pred pred;
  bool await_ready() { return pred(); }
  void await_suspend(Routine::Handle h) noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::Until;
    p.predicate = this;
    p.test = [](const void* self) { return static_cast<const UntilAwaitable*>(self)->call(); };
  }
  void await_resume() const noexcept {}
  bool call() const { return const_cast<Pred&>(pred)(); }
};
}  // namespace detail

// Resume once this many seconds of scaled time have passed (time scale 0 never gets there).
[[nodiscard]] inline detail::WaitAwaitable seconds(float s) { return {WaitKind::Seconds, s}; }
// Resume once this many seconds of real time have passed, whatever the time scale.
[[nodiscard]] inline detail::WaitAwaitable real_seconds(float s) { return {WaitKind::RealSeconds, s}; }
// Resume in the next frame, after the behaviours' on_frame.
[[nodiscard]] inline detail::WaitAwaitable next_frame() { return {WaitKind::NextFrame, 0}; }
// Resume at the end of the next physics step, after its contacts were reported.
[[nodiscard]] inline detail::WaitAwaitable next_physics_step() { return {WaitKind::PhysicsStep, 0}; }
// Resume at the end of this frame, before destroys and scene loads.
[[nodiscard]] inline detail::WaitAwaitable end_of_frame() { return {WaitKind::EndOfFrame, 0}; }
// Resume in the first frame whose check finds pred() true (checked where timed waits are).
template <class Pred>
[[nodiscard]] detail::UntilAwaitable<Pred> until(Pred pred) {
  return {std::move(pred)};
}

}  // namespace pb

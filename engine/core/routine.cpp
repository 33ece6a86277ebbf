// Where a routine's wait records what it waits for.
#include "engine/core/routine.h"

#include <atomic>
#include <new>
#include <utility>

#include "engine/core/log.h"

namespace pb {

namespace {

// Frames are filed in classes of 64 bytes up to 4 KiB; a bigger frame (a routine with large
// locals) goes to the heap as usual. Each thread keeps its own lists: a frame is freed where its
// routine ran, and the lists never shrink (they hold what the busiest moment needed).
constexpr std::size_t kFrameGranule = 64;
constexpr std::size_t kFrameClasses = 64;
// Frames up to 512 bytes are the ones set aside ahead of play: short routines are small.
constexpr std::size_t kReservedClasses = 8;
struct FreeFrame {
  FreeFrame* next;
};
struct FramePool {
  FreeFrame* lists[kFrameClasses + 1] = {};
  ~FramePool() {
    for (FreeFrame*& head : lists) {
      while (head != nullptr) ::operator delete(std::exchange(head, head->next));
    }
  }
};
thread_local FramePool t_frames;
std::atomic<std::uint64_t> g_frames_from_heap{0};

std::size_t frame_class(std::size_t size) { return (size + kFrameGranule - 1) / kFrameGranule; }

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  const std::size_t cls = frame_class(size);
  if (cls <= kFrameClasses) {
    if (FreeFrame* f = t_frames.lists[cls]) {
      t_frames.lists[cls] = f->next;
      return f;
    }
    g_frames_from_heap.fetch_add(1, std::memory_order_relaxed);
    return ::operator new(cls* kFrameGranule);
  }
  g_frames_from_heap.fetch_add(1, std::memory_order_relaxed);
  return ::operator new(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  if (frame == nullptr) return;
  const std::size_t cls = frame_class(size);
  if (cls <= kFrameClasses) {
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = t_frames.lists[cls];
    t_frames.lists[cls] = f;
    return;
  }
  ::operator delete(frame);
}

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::error("A routine ended with an exception: {}", e.what());
  } catch (...) {
    Log::error("A routine ended with an unknown exception.");
  }
}

void reserve_routine_frames(std::size_t per_size) {
  for (std::size_t cls = 1; cls <= kReservedClasses; ++cls) {
    std::size_t have = 0;
    for (const FreeFrame* f = t_frames.lists[cls]; f != nullptr && have < per_size; f = f->next) ++have;
    for (; have < per_size; ++have) {
      g_frames_from_heap.fetch_add(1, std::memory_order_relaxed);
      auto* f = static_cast<FreeFrame*>(::operator new(cls* kFrameGranule));
      f->next = t_frames.lists[cls];
      t_frames.lists[cls] = f;
    }
  }
}

namespace detail {
std::uint64_t routine_frames_from_heap() { return g_frames_from_heap.load(std::memory_order_relaxed); }

}  // namespace detail

}  // namespace pb

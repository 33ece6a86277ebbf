// Heap allocation counting for --stats and the benchmarks. The counter only moves in executables
// that link the engine_alloc_hook object library, which replaces the global operator new.
#pragma once

#include <atomic>
#include <cstdint>

namespace pb::alloc {

inline std::atomic<std::uint64_t> g_count{0};
inline std::atomic<bool> g_hooked{false};

// Heap allocations since start-up.
[[nodiscard]] inline std::uint64_t count() { return g_count.load(std::memory_order_relaxed); }
// Whether this executable counts allocations at all.
[[nodiscard]] inline bool hooked() { return g_hooked.load(std::memory_order_relaxed); }

}  // namespace pb::alloc

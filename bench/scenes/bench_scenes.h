// Benchmark scenes run by the playbox executable (never listed in the hub); each checks its own
// result when the run ends and sets a non-zero exit status when the check fails.
#pragma once

#include "engine/core/registry.h"

namespace pb::bench {

// "bench.empty", "bench.behaviours", "bench.tower", "bench.rigid".
void register_bench_scenes(Registry& registry);

}  // namespace pb::bench

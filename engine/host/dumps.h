// JSON dumps of the preference store and the active scene, for automation and tests.
#pragma once

#include <string>

#include "engine/core/engine.h"

namespace pb::host {

// {"key": value, ...} with ints, floats and strings as JSON numbers and strings.
[[nodiscard]] std::string dump_prefs(const PrefStore& prefs);

// {"scene": name, "build_index": n, "objects": [{name, path, tag, own_active, active, position,
// components: [...], fields: {...}}]} for every object of the scene, in creation order.
[[nodiscard]] std::string dump_scene(const Engine& engine);

}  // namespace pb::host

// What the brawl's labels share: the stored name without a copy, and texts set only on a change.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/ui/graphic.h"

namespace pb::arena {

inline constexpr std::string_view kDefaultName = "Player641";
// The name field's length. Names from the store or the name list are cut to it, so a stored name of
// megabytes costs no frame anything.
inline constexpr std::size_t kNameCharacters = 16;

// The stored string under `key`, or `fallback`, cut to kNameCharacters (every stored text a label
// shows is a name); a view into the store, valid until the key changes.
[[nodiscard]] std::string_view stored_string(const PrefStore& prefs, std::string_view key,
                                             std::string_view fallback = {});

// Sets `label` to prefix + value when that differs from what it shows; no allocation when not.
void show(Text& label, std::string_view prefix, std::string_view value);

}  // namespace pb::arena

// Shared helpers of the labels.
#include "games/arena_brawl/pref_label.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/ui/controls.h"

namespace pb::arena {

// Lets labels follow stored values each frame at little cost: stored_string gives a view into the
// store, and show builds a string only when the label's text differs.
std::string_view stored_string(const PrefStore& prefs, std::string_view key, std::string_view fallback) {
  const auto& values = prefs.values();
  const auto it = values.find(key);
  if (it == values.end()) return fallback;
  const std::string* s = std::get_if<std::string>(&it->second);
  // A value of another type counts as missing. The fallback is returned uncut.
  return s ? first_characters(*s, kNameCharacters) : fallback;
}

void show(Text& label, std::string_view prefix, std::string_view value) {
  const std::string& now = label.text();
  // With the lengths equal, matching both ends proves the whole text equal: "1. " and "Bob" must
  // fill exactly six bytes.
  if (now.size() == prefix.size() + value.size() && now.starts_with(prefix) && now.ends_with(value)) return;
  std::string s;
  s.reserve(prefix.size() + value.size());
  s.append(prefix).append(value);
  label.set_text(s);
}

}  // namespace pb::arena

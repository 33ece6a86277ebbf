// Settings registration, the start-up read and the text form of values.
#include "services/vorlix_game_settings_prefs.h"

#include <fmt/format.h>

#include <charconv>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"

namespace pb::services {

namespace {
// Keeps a typed map of four settings per engine and mirrors each change into the preference store
// as text. Lookups go through settings(), which fills the map on first use, and the two parse
// overloads turn stored text back into values. The map decides which keys exist: a key outside it
// is reported and never written.
constexpr std::string_view kUnknownKey = "[GameSettings]: Unknown setting key!";

std::string text_of(const VorlixGameSettingsPrefs::Value& v) {
  if (const bool* b = std::get_if<bool>(&v)) return *b ? "True" : "False";
  return fmt::format("{}", std::get<float>(v));
}

// One engine's settings. `read` is set before the start-up read fills the map, so the reads it
// makes through Get find the registered keys instead of starting it again.
struct SettingsOfEngine {
  std::map<std::string, VorlixGameSettingsPrefs::Value, std::less<>> map;
  bool read = false;
};
}  // namespace

VorlixGameSettingsPrefs::Map& VorlixGameSettingsPrefs::settings(Engine& engine) {
  SettingsOfEngine& state = engine.cache<SettingsOfEngine>();
  if (!state.read) {
    state.read = true;
    Map& map = state.map;
    // Reload comes through here with a filled map, and emplace would leave the old entries in
    // place without this clear.
    map.clear();
    map.emplace("music", 1.0f);
    map.emplace("sound", 1.0f);
    map.emplace("vibration", true);
    map.emplace("no_ads", false);
    // A stored, non-empty text wins over the default; an absent or empty one leaves it.
    for (const std::string& key :
         {std::string("music"), std::string("sound"), std::string("vibration"), std::string("no_ads")}) {
      // The reference stays valid while Get looks up the same map, since nothing is inserted
      // during the loop. With "0.5" stored, music becomes 0.5; with "0,5" the parse stops at the
      // comma and the default 1 remains.
      Value& v = map.at(key);
      if (auto* f = std::get_if<float>(&v)) {
        *f = Get<float>(engine, key, *f);
      } else {
        v = Get<bool>(engine, key, std::get<bool>(v));
      }
    }
  }
  return state.map;
}

void VorlixGameSettingsPrefs::Reload(Engine& engine) {
  engine.cache<SettingsOfEngine>().read = false;
  (void)settings(engine);
}

// The pointer leads into the engine's map, so a Reload, which clears that map, ends its validity.
const VorlixGameSettingsPrefs::Value* VorlixGameSettingsPrefs::find(Engine& engine, std::string_view key) {
  Map& map = settings(engine);
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

std::string VorlixGameSettingsPrefs::stored_text(Engine& engine, std::string_view key) {
  return engine.prefs().get_string(std::string(PREFS_PREFIX) + std::string(key));
}

void VorlixGameSettingsPrefs::Set(Engine& engine, std::string_view key, Value value) {
  // Fetching the map first forces the start-up read, so that read cannot later replace the value
  // set here.
  Map& map = settings(engine);
  auto it = map.find(key);
  if (it == map.end()) {
    report_unknown_key();
    return;
  }
  it->second = value;
  engine.prefs().set_string(std::string(PREFS_PREFIX) + std::string(key), text_of(value));
}

void VorlixGameSettingsPrefs::report_unknown_key() { Log::error(kUnknownKey); }

void VorlixGameSettingsPrefs::report_type_mismatch(std::string_view key) {
  Log::error("[GameSettings]: Setting \"{}\" is not of the requested type; read it as its own type.", key);
}

// The number must use up the whole text: "0.5x" is refused because characters are left over.
bool VorlixGameSettingsPrefs::parse(std::string_view text, float& out) {
  const auto [end, ec] = read_float(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

bool VorlixGameSettingsPrefs::parse(std::string_view text, bool& out) {
  auto same = [&](std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
      // Only the text is lowered, so the words compared must be lower case; this accepts the
      // "True" that text_of writes. The cast matters because tolower is undefined for negative
      // char values.
      if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
    }
    return true;
  };
  if (same("true")) {
    out = true;
    return true;
  }
  if (same("false")) {
    out = false;
    return true;
  }
  return false;
}

}  // namespace pb::services

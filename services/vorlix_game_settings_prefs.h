// The framework's four user settings, typed in memory and written through to the preference store.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace pb {
class Engine;
}

namespace pb::services {

// Static operations over one engine's settings: each engine reads its own preference store once,
// on first use, and keeps the typed values for as long as it lives (in the app: the process).
class VorlixGameSettingsPrefs {
 public:
  using Value = std::variant<float, bool>;
  static constexpr std::string_view PREFS_PREFIX = "settings_";

  // The in-memory value of one of "music", "sound" (float) and "vibration", "no_ads" (bool).
  // An unknown key, or a type other than the key's own, logs an error and reads T's zero value.
  template <class T>
  [[nodiscard]] static T Get(Engine& engine, std::string_view key);

  // Read through the preference store: the stored text converted to sourceObject's type, or the
  // in-memory value when nothing (or the empty string) is stored.
  template <class T>
  [[nodiscard]] static T Get(Engine& engine, std::string_view key, T sourceObject);

  // Replaces the value and writes "settings_" + key as text ("True"/"False", "0", "1", "0.5").
  static void Set(Engine& engine, std::string_view key, Value value);

  // Reads the store again as a fresh start would; what the first use on an engine does.
  static void Reload(Engine& engine);

 private:
  using Map = std::map<std::string, Value, std::less<>>;
  // The engine's settings, read from its store on first use.
  static Map& settings(Engine& engine);
  static const Value* find(Engine& engine, std::string_view key);
  static std::string stored_text(Engine& engine, std::string_view key);
  static void report_unknown_key();
  static void report_type_mismatch(std::string_view key);
  [[nodiscard]] static bool parse(std::string_view text, float& out);
  [[nodiscard]] static bool parse(std::string_view text, bool& out);
};

template <class T>
T VorlixGameSettingsPrefs::Get(Engine& engine, std::string_view key) {
  static_assert(std::is_same_v<T, float> || std::is_same_v<T, bool>, "settings are float or bool");
  const Value* v = find(engine, key);
  if (v == nullptr) {
    report_unknown_key();
    return T{};
  }
  if (!std::holds_alternative<T>(*v)) {
    report_type_mismatch(key);
    return T{};
  }
  return std::get<T>(*v);
}

template <class T>
T VorlixGameSettingsPrefs::Get(Engine& engine, std::string_view key, T sourceObject) {
  static_assert(std::is_same_v<T, float> || std::is_same_v<T, bool>, "settings are float or bool");
  const Value* v = find(engine, key);
  if (v == nullptr) {
    report_unknown_key();
    return T{};
  }
  const std::string text = stored_text(engine, key);
  if (text.empty()) return std::holds_alternative<T>(*v) ? std::get<T>(*v) : sourceObject;
  T parsed{};
  // A stored text of the wrong form (another locale's decimal comma, a hand edit) keeps the default.
  return parse(text, parsed) ? parsed : sourceObject;
}

}  // namespace pb::services

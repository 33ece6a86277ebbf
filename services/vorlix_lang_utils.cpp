// Device language lookup through the platform layer and the device bridge's java.util.Locale.
#include "services/vorlix_lang_utils.h"

#include <array>

#include "engine/core/log.h"
#include "engine/platform/platform.h"

namespace pb::services {

// Finds the device's language by trying two sources in turn and taking the first name that parses
// as a known language. The platform layer is asked first, then the Java locale through the device
// bridge, so the bridge is used only when the first name fails. English is the answer when both
// fail.
ProjectLanguages VorlixLangUtils::GetSystemLanguage() {
  ProjectLanguages language = ProjectLanguages::English;
  if (parse_language(Platform::system_language(), language)) return language;
  if (parse_language(GetDeviceDisplayLanguage(), language)) return language;
  Log::warning("[Multilanguage]: Unable to get device language!");
  return ProjectLanguages::English;
}

std::string VorlixLangUtils::GetDeviceDisplayLanguage() {
  DeviceBridge& bridge = Platform::bridge();
  const BridgeValue locale = bridge.call_static("java.util.Locale", "getDefault");
  const BridgeValue us = bridge.get_static("java.util.Locale", "US");
  const auto* handle = std::get_if<BridgeHandle>(&locale);
  // A missing answer, another value type or an empty handle gives "", and nothing is called on the
  // locale.
  if (handle == nullptr || !*handle) return {};
  // Passing the US locale makes Java return the name in English rather than in the device's own
  // language, which GetSystemLanguage then tries to parse.
  const BridgeValue display = bridge.call(*handle, "getDisplayLanguage", {us});
  const auto* name = std::get_if<std::string>(&display);
  if (name == nullptr) return {};
  Log::info("Android language is {} detected as {}", *name, *name);
  return *name;
}

bool VorlixLangUtils::IsMuslim(std::string_view language) {
  static constexpr std::array<std::string_view, 8> kLanguages = {"Arabic", "Albanian", "Bengali", "Indonesian",
                                                                 "Kyrgyz", "Kazakh",   "Sinhala", "Turkish"};
  for (std::string_view l : kLanguages) {
    // The match is exact and case-sensitive: "Turkish" is found, "turkish" is not.
    if (l == language) return true;
  }
  return false;
}

bool VorlixLangUtils::IsMuslim(ProjectLanguages language) { return IsMuslim(language_name(language)); }

}  // namespace pb::services

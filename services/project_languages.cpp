// Names of the framework's languages, in value order.
#include "services/project_languages.h"

#include <array>
#include <cctype>

namespace pb::services {

namespace {
// Converts between language numbers and names through one table whose index is the enumeration's
// value, so "English" has to stay at position 10. language_name reads the table once
// is_language_value has checked the range, and parse_language searches it in the other direction.
// The array's size is also the upper bound of a valid number, so a new language needs both a name
// here and the matching value.
constexpr std::array<std::string_view, 46> kNames = {
    "Afrikaans",  "Arabic",   "Basque",  "Belarusian",    "Bulgarian",  "Catalan",           "Chinese",
    "Czech",      "Danish",   "Dutch",   "English",       "Estonian",   "Faroese",           "Finnish",
    "French",     "German",   "Greek",   "Hebrew",        "Hungarian",  "Icelandic",         "Indonesian",
    "Italian",    "Japanese", "Korean",  "Latvian",       "Lithuanian", "Norwegian",         "Polish",
    "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak",     "Slovenian",         "Spanish",
    "Swedish",    "Thai",     "Turkish", "Ukrainian",     "Vietnamese", "ChineseSimplified", "ChineseTraditional",
    "Hindi",      "Telugu",   "Bangla",  "Unknown"};

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // std::tolower takes only values an unsigned char can hold, or EOF, and a plain char may be
    // negative.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}
}  // namespace

bool is_language_value(int value) { return value >= 0 && value < static_cast<int>(kNames.size()); }

std::string_view language_name(ProjectLanguages language) {
  const int v = static_cast<int>(language);
  return is_language_value(v) ? kNames[static_cast<std::size_t>(v)] : std::string_view{};
}

bool parse_language(std::string_view name, ProjectLanguages& out) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (equal_ignoring_case(name, kNames[i])) {
      out = static_cast<ProjectLanguages>(i);
      return true;
    }
  }
  // The table has one name per number, so the second spelling of 18 is matched separately.
  if (equal_ignoring_case(name, "Hugarian")) {
    out = ProjectLanguages::Hungarian;
    return true;
  }
  return false;
}

}  // namespace pb::services

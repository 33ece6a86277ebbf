// The languages the framework knows: the stored number, the resource folder name, and name lookup.
#pragma once

#include <string_view>

namespace pb::services {

// The numeric value is what "settings.Language" stores; the name names the language's resources.
enum class ProjectLanguages : int {
  Afrikaans = 0,
  Arabic = 1,
  Basque = 2,
  Belarusian = 3,
  Bulgarian = 4,
  Catalan = 5,
  Chinese = 6,
  Czech = 7,
  Danish = 8,
  Dutch = 9,
  English = 10,
  Estonian = 11,
  Faroese = 12,
  Finnish = 13,
  French = 14,
  German = 15,
  Greek = 16,
  Hebrew = 17,
  Hugarian = 18,
  Hungarian = 18,
  Icelandic = 19,
  Indonesian = 20,
  Italian = 21,
  Japanese = 22,
  Korean = 23,
  Latvian = 24,
  Lithuanian = 25,
  Norwegian = 26,
  Polish = 27,
  Portuguese = 28,
  Romanian = 29,
  Russian = 30,
  SerboCroatian = 31,
  Slovak = 32,
  Slovenian = 33,
  Spanish = 34,
  Swedish = 35,
  Thai = 36,
  Turkish = 37,
  Ukrainian = 38,
  Vietnamese = 39,
  ChineseSimplified = 40,
  ChineseTraditional = 41,
  Hindi = 42,
  Telugu = 43,
  Bangla = 44,
  Unknown = 45,
};

// The name of a value; 18 is "Hungarian" (its resources live under that name). A number outside
// the enumeration gives "" (a stored value from a damaged store).
[[nodiscard]] std::string_view language_name(ProjectLanguages language);
// A name of the enumeration, ignoring case ("hugarian" and "Hungarian" both give 18).
[[nodiscard]] bool parse_language(std::string_view name, ProjectLanguages& out);
// Whether a number is one of the enumeration's values.
[[nodiscard]] bool is_language_value(int value);

}  // namespace pb::services

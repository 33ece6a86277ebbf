// The shared list of player-like names ("OurListOfNames"): one name a line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pb::arena {

inline constexpr std::string_view kNameListResource = "names/OurListOfNames";
inline constexpr std::size_t kMaxNameLength = 24;

// The names of a list, one a line (pb::split_lines: line ends of either kind, and lines holding
// nothing but blanks left out), so no opponent ever shows a blank label.
[[nodiscard]] std::vector<std::string> split_names(std::string_view text);

struct NameListError {
  int line = 0;
  std::string message;
};

// What is wrong with a list as shipped content: empty lines, names longer than kMaxNameLength
// bytes, control characters or invalid UTF-8, and fewer than `minimum` names.
[[nodiscard]] std::vector<NameListError> validate_names(std::string_view text, std::size_t minimum);

}  // namespace pb::arena

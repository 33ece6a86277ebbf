// Splitting and checking the name list.
#include "games/arena_brawl/name_list.h"

#include <fmt/format.h>

#include "engine/core/text.h"

namespace pb::arena {

namespace {

// The length of the UTF-8 sequence starting at s[i], or 0 when it is not a valid one.
std::size_t utf8_length(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  std::size_t n = 0;
  // The lead byte gives the length: 0xC3 means 2, 0xE2 means 3. 0xC0 and 0xC1 could only begin
  // overlong forms and bytes above 0xF4 would pass the end of Unicode, so they leave n at 0, as a
  // stray continuation byte does.
  if (c < 0x80)
    n = 1;
  else if ((c & 0xE0) == 0xC0 && c >= 0xC2)
    n = 2;
  else if ((c & 0xF0) == 0xE0)
    n = 3;
  else if ((c & 0xF8) == 0xF0 && c <= 0xF4)
    n = 4;
  // Refuses a sequence cut off by the end of the text before the loop would read past it.
  if (n == 0 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  }
  return n;
}

template <class Fn>
void for_each_line(std::string_view text, Fn fn) {
  std::size_t start = 0;
  int line = 1;
  while (start <= text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      std::string_view name = text.substr(start);
      while (!name.empty() && name.back() == '\r') name.remove_suffix(1);
      if (!name.empty()) fn(line, name);
      return;
    }
    std::string_view name = text.substr(start, end - start);
    while (!name.empty() && name.back() == '\r') name.remove_suffix(1);
    fn(line, name);
    start = end + 1;
    ++line;
  }
}

}  // namespace

// The views point into `text`; the strings built from them own their bytes and may outlive it.
std::vector<std::string> split_names(std::string_view text) {
  const std::vector<std::string_view> lines = split_lines(text);
  return {lines.begin(), lines.end()};
}

std::vector<NameListError> validate_names(std::string_view text, std::size_t minimum) {
  std::vector<NameListError> errors;
  std::size_t count = 0;
  for_each_line(text, [&](int line, std::string_view name) {
    if (name.find_first_not_of(" \t") == std::string_view::npos) {
      errors.push_back({line, "empty line (an opponent would show no name)"});
      return;
    }
    // Counted before the checks below, so a name with errors still goes toward the minimum, while
    // a blank line does not.
    ++count;
    if (name.size() > kMaxNameLength)
      errors.push_back(
          {line, fmt::format("\"{}\" is {} bytes long; at most {} fit a label", name, name.size(), kMaxNameLength)});
    // Stops at the first bad character, so a line adds at most one such error, besides a possible
    // length error.
    for (std::size_t i = 0; i < name.size();) {
      const std::size_t n = utf8_length(name, i);
      if (n == 0) {
        errors.push_back({line, "not valid UTF-8"});
        return;
      }
      if (n == 1 && (static_cast<unsigned char>(name[i]) < 0x20 || name[i] == 0x7F)) {
        errors.push_back({line, "a control character"});
        return;
      }
      i += n;
    }
  });
  if (count < minimum) errors.push_back({0, fmt::format("{} names; the list needs at least {}", count, minimum)});
  return errors;
}

}  // namespace pb::arena

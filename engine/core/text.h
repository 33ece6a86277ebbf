// Text helpers shared by the games' authored lists.
#pragma once

#include <string_view>
#include <vector>

namespace pb {

// The non-blank lines of a list, one entry a line: split at line feeds, a carriage return before
// a feed (or at the very end) dropped, and lines that hold nothing but blanks left out, so a list
// saved with a final line feed or Windows line ends never yields an empty entry. The views point
// into `text`.
[[nodiscard]] std::vector<std::string_view> split_lines(std::string_view text);

}  // namespace pb

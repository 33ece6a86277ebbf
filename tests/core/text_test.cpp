// Splitting authored lists into entries.
#include "engine/core/text.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>
#include <vector>

namespace pb {
namespace {

TEST(SplitLines, GivesEveryNonBlankLineAndNeverAnEmptyOne) {
  using Lines = std::vector<std::string_view>;
  struct Case {
    std::string_view text;
    Lines lines;
  };
  const std::array cases{
      Case{"", {}},
      Case{"Ada", {"Ada"}},
      Case{"Ada\nBo\nCy", {"Ada", "Bo", "Cy"}},
      Case{"Ada\nBo\n", {"Ada", "Bo"}},  // a final line feed adds no empty name
      Case{"Ada\r\nBo\r\n", {"Ada", "Bo"}},
      Case{"Ada\rBo\n", {"Ada\rBo"}},  // only a carriage return at a line's end goes
      Case{"Ada\r", {"Ada"}},
      Case{"\n\nAda\n\n\nBo\n\n", {"Ada", "Bo"}},
      Case{"  \n\t\r\nAda\n \r", {"Ada"}},
      Case{" Ada Bo \n", {" Ada Bo "}},  // blanks inside a name are the name's own
      Case{"\n", {}},
      Case{"\xC3\xA9lan\n", {"\xC3\xA9lan"}},
  };
  for (const Case& c : cases) EXPECT_EQ(split_lines(c.text), c.lines) << '"' << c.text << '"';
}

}  // namespace
}  // namespace pb

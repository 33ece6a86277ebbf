// Reading floating-point text through the C library must agree with from_chars, which the browser
// build's C++ library lacks for floats: the same value, the same stop and the same error.
#include "engine/core/number_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string_view>

namespace pb {
namespace {

constexpr std::array<std::string_view, 29> kTexts{
    "0",      "1.5",   "-2.25", "1e3",     "1E-3", ".5",  "5.",   "3.14159265358979",
    "0.1",    "1e",    "1.5x",  "12 34",   "-",    "",    ".",    "+1",
    " 1",     "0x1p3", "-0x1",  "inf",     "-inf", "nan", "Nope", "1e999",
    "-1e999", "e5",    "1e+5",  "00012.5", "1..2",
};

template <class T>
void expect_same_as_from_chars(std::string_view text) {
  const char* first = text.data();
  const char* last = first + text.size();
  T expected = T(7);
  T read = T(7);  // an error must leave it as it was
  const std::from_chars_result want = std::from_chars(first, last, expected);
  const std::from_chars_result got = detail::read_float_by_c_library(first, last, read);
  EXPECT_EQ(got.ec, want.ec) << '"' << text << '"';
  EXPECT_EQ(got.ptr - first, want.ptr - first) << '"' << text << '"';
  if (expected != expected) {  // NaN
    EXPECT_NE(read, read) << '"' << text << '"';
  } else {
    EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << '"' << text << "\" read " << read;
  }
}

TEST(ReadFloat, TheCLibraryPathAgreesWithFromChars) {
  for (const std::string_view text : kTexts) {
    expect_same_as_from_chars<double>(text);
    expect_same_as_from_chars<float>(text);
  }
  expect_same_as_from_chars<float>("3.5e38");  // beyond a float, within a double
}

TEST(ReadFloat, ReadsAWholeNumberOrSaysWhereItStopped) {
  double d = 0.0;
  const std::string_view text = "0.25s";
  const auto [end, ec] = read_float(text.data(), text.data() + text.size(), d);
  EXPECT_EQ(ec, std::errc());
  EXPECT_EQ(end, text.data() + 4);
  EXPECT_EQ(d, 0.25);
}

}  // namespace
}  // namespace pb

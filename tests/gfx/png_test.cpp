// Screenshots read back: what write_png wrote comes back pixel for pixel, and bytes that are no
// whole PNG come back empty.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/resources.h"
#include "engine/gfx/offscreen.h"
#include "tests/support/expected_errors.h"
#include "tests/support/test_world.h"

namespace pb::gfx {
namespace {

// A 3 x 2 picture whose every channel of every pixel differs.
std::vector<std::uint8_t> sample() {
  std::vector<std::uint8_t> rgba(3 * 2 * 4);
  for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 9 + 5);
  return rgba;
}

std::string written_sample(const test::TempDir& dir) {
  const auto file = dir.path() / "sample.png";
  EXPECT_TRUE(write_png(file, 3, 2, sample()));
  return Resources::read_file(file).value_or("");
}

Picture decode(const std::string& bytes) {
  return decode_png(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

TEST(Png, WhatIsWrittenReadsBackPixelForPixel) {
  const test::TempDir dir;
  ASSERT_TRUE(write_png(dir.path() / "shot.png", 3, 2, sample()));
  const Picture picture = read_png(dir.path() / "shot.png");
  ASSERT_EQ(picture.width, 3);
  ASSERT_EQ(picture.height, 2);
  EXPECT_EQ(picture.rgba, sample());
  EXPECT_EQ(picture.at(2, 1)[3], sample()[(1 * 3 + 2) * 4 + 3]) << "rows from the top, RGBA";
}

TEST(Png, WhatIsNoReadablePngIsEmpty) {
  const test::TempDir dir;
  const std::string png = written_sample(dir);
  ASSERT_FALSE(png.empty());
  // The header claiming 65,535 columns (bytes 16-19, big-endian) over rows the file never holds.
  std::string wide = png;
  wide[16] = '\0';
  wide[17] = '\0';
  wide[18] = '\xff';
  wide[19] = '\xff';
  // An image-data chunk of no bytes ahead of the real one (the decoder would copy into a buffer
  // it has not made yet).
  std::string empty_first_data = png;
  empty_first_data.insert(png.find("IDAT") - 4, std::string("\0\0\0\0IDAT\0\0\0\0", 12));
  std::string rows_cut = png;
  rows_cut.resize(png.size() / 2);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"nothing", ""},
      {"text", "not a picture at all"},
      {"only the signature", png.substr(0, 8)},
      {"cut in the middle", rows_cut},
      {"wider than its rows", wide},
      {"an empty first image-data chunk", empty_first_data},
  };
  for (const auto& c : cases) EXPECT_TRUE(decode(c.bytes).empty()) << c.what;
  {
    const test::ExpectedErrors missing("Could not read");
    EXPECT_TRUE(read_png(dir.path() / "missing.png").empty());
  }
  EXPECT_FALSE(decode(png).empty()) << "the untouched file reads";
}

}  // namespace
}  // namespace pb::gfx

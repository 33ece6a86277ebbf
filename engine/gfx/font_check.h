// Checks a TrueType file before stb_truetype reads it. stb_truetype is given a pointer without a
// length and trusts every offset and count in the file, so a damaged or truncated font would make
// it read (and rasterise from) memory past the end of the file. Everything it reads for the calls
// the font module makes is checked here against the file's size, and code points are mapped to
// glyphs here with checked reads rather than by stb_truetype.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pb::font_check {

struct Face {
  int glyph_count = 0;
  std::uint32_t cmap = 0;      // the character map subtable used, from the start of the file
  std::uint32_t cmap_end = 0;  // the end of the cmap table
  int cmap_format = 0;         // 0, 4, 6 or 12
  // Where the outlines are, for check_glyph.
  std::uint32_t glyf_offset = 0;
  std::uint32_t glyf_length = 0;
  std::uint32_t loca_offset = 0;
  bool long_offsets = false;
  // Per glyph: the points it is drawn with, its components' included, and whether it was checked
  // (0 not yet, 1 being checked, 2 safe, 3 damaged).
  std::vector<std::uint64_t> points;
  std::vector<std::uint8_t> state;
};

// Empty when the bytes hold a TrueType face whose tables are safe to read; otherwise what is wrong
// with it. Outlines are left to check_glyph: a face has thousands and a screen draws a few dozen.
[[nodiscard]] std::string check(std::string_view bytes, Face& face);

// Empty when glyph g of a checked face, and every glyph it is built from, can be rasterised without
// reading past the file; otherwise what is wrong with it. Each glyph is read once, however often it
// is asked for.
[[nodiscard]] std::string check_glyph(std::string_view bytes, Face& face, int g);

// The glyph of a code point in a checked face; 0 (the missing glyph) when it has none.
[[nodiscard]] int glyph_index(std::string_view bytes, const Face& face, char32_t code_point);

}  // namespace pb::font_check

// Text layout without a GPU: UTF-8 decoding, measuring, alignment and the glyphs a draw emits.
#include "engine/gfx/font.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/core/log.h"
#include "engine/gfx/batch2d.h"
#include "engine/gfx/font_check.h"
#include "tests/support/test_world.h"

namespace pb {
namespace {

// Feeds text and font bytes to the decoder and to Font, then checks the code points, the measured
// sizes, the quads put into a Batch2D and the errors logged. FontTest cases use the regular face
// from a world's resources. FontDamage cases read the shipped file into a string, overwrite fields
// found through its table directory and load the result, either directly with from_bytes or from a
// folder through Font::get. Broken tables must be refused on loading, while a broken outline shows
// only when its glyph is drawn, so the two are tested apart. A LogCapture has to exist before the
// call whose errors it counts.
TEST(Utf8, DecodesAndRejects) {
  struct Case {
    std::string_view text;
    std::vector<char32_t> expected;
  };
  // A rejected byte gives one U+FFFD and decoding goes on at the next byte: the two bytes of the
  // truncated case give two, and the x after \xFF is still read.
  const Case cases[] = {
      {"Az", {'A', 'z'}},
      {"\xC4\x9F\xC5\x9F\xC4\xB1\xC4\xB0", {0x11F, 0x15F, 0x131, 0x130}},  // ğşıİ
      {"\xD0\x96\xD1\x8F", {0x416, 0x44F}},                                // Жя
      {"\xE2\x82\xAC", {0x20AC}},
      {"\xF0\x9F\x98\x80", {0x1F600}},
      {"\xC0\xAF", {0xFFFD, 0xFFFD}},              // overlong
      {"\xE2\x82", {0xFFFD, 0xFFFD}},              // truncated
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // surrogate
      {"\xFFx", {0xFFFD, 'x'}},
  };
  for (const Case& c : cases) {
    std::string_view rest = c.text;
    std::vector<char32_t> got;
    while (!rest.empty()) got.push_back(next_code_point(rest));
    EXPECT_EQ(got, c.expected) << c.text;
  }
}

class FontTest : public ::testing::Test {
 protected:
  test::TestWorld world;
  // Members are initialised in declaration order, so the world has to stay above the font that
  // comes from its resources.
  Font* font = Font::regular(world->resources());
};

TEST_F(FontTest, LoadsBothFacesFromAssets) {
  ASSERT_NE(font, nullptr);
  ASSERT_NE(Font::bold(world->resources()), nullptr);
  EXPECT_NE(font, Font::bold(world->resources()));
  for (char32_t cp : {U'A', U'ğ', U'Ş', U'ı', U'İ', U'Ж', U'я', U'é'})
    EXPECT_TRUE(font->has_glyph(cp)) << static_cast<std::uint32_t>(cp);
}

TEST_F(FontTest, MeasureScalesWithSizeAndLines) {
  ASSERT_NE(font, nullptr);
  const vec2 a = font->measure("Hello", 20.0f);
  const vec2 b = font->measure("Hello", 40.0f);
  EXPECT_GT(a.x, 20.0f);
  EXPECT_NEAR(b.x, 2.0f * a.x, 0.01f);
  EXPECT_NEAR(b.y, 2.0f * a.y, 0.01f);
  EXPECT_NEAR(a.y, font->line_height(20.0f), 0.001f);
  EXPECT_GT(font->measure("Hello world", 20.0f).x, a.x);
  const vec2 two = font->measure("Hello\nHi", 20.0f);
  EXPECT_NEAR(two.x, a.x, 0.001f);  // the widest line
  EXPECT_NEAR(two.y, 2.0f * a.y, 0.001f);
  // Empty text measures zero in height as well, not one line.
  EXPECT_EQ(font->measure("", 20.0f), vec2(0.0f));
  EXPECT_EQ(font->measure("Hello", 0.0f), vec2(0.0f));
  // Bold is wider than regular.
  EXPECT_GT(Font::bold(world->resources())->measure("Hello", 20.0f).x, a.x);
  // Cyrillic and Turkish measure as real glyphs, not as the '?' fallback.
  EXPECT_NE(font->measure("Ж", 20.0f).x, font->measure("?", 20.0f).x);
  EXPECT_NE(font->measure("ş", 20.0f).x, font->measure("?", 20.0f).x);
}

TEST_F(FontTest, UnknownFontIsNullWithError) {
  LogCapture log;
  EXPECT_EQ(Font::get(world->resources(), "NoSuchFace"), nullptr);
  EXPECT_TRUE(log.contains("NoSuchFace"));
  EXPECT_EQ(Font::from_bytes("junk", "not a font at all"), nullptr);
}

// Binary mode keeps the bytes as they are on platforms that translate line ends. Each call returns
// a new copy that the caller may damage.
std::string shipped_face() {
  std::ifstream in(std::filesystem::path(std::getenv("PLAYBOX_ASSETS_DIR")) / "fonts" / "DejaVuSans.ttf",
                   std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes the highest byte first, as font files store numbers: 0x7fffffff becomes 7f ff ff ff. It
// overwrites in place, so the four bytes from `at` must already exist.
void put_u32(std::string& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (24 - 8 * i));
}

std::uint32_t get_u32(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  // Goes through unsigned char because a plain char of 0xff can be negative, and the OR would then
  // set all the higher bits.
  for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return v;
}

// Where a table's directory record is (its offset field is 8 bytes in, its length 12).
std::size_t record_of(const std::string& bytes, std::string_view tag) {
  // The table count is a 16-bit number at byte 4, and 16-byte records follow from byte 12, so the
  // third record starts at 12 + 32 = 44.
  const int tables = (static_cast<unsigned char>(bytes[4]) << 8) | static_cast<unsigned char>(bytes[5]);
  for (int i = 0; i < tables; ++i) {
    const std::size_t rec = 12 + 16 * static_cast<std::size_t>(i);
    if (bytes.compare(rec, 4, tag) == 0) return rec;
  }
  // The failure is recorded here; the 0 only gives the caller a value to go on with.
  ADD_FAILURE() << "no table " << tag;
  return 0;
}

// The shipped face with one thing damaged, as a disk or a download could leave it.
std::string damaged(const std::function<void(std::string&)>& damage) {
  std::string bytes = shipped_face();
  damage(bytes);
  return bytes;
}

TEST(FontDamage, ADamagedFaceIsOneErrorAndNoFont) {
  const std::string face = shipped_face();
  // Makes sure that the cuts below really shorten the file: substr(0, 400000) would return a
  // smaller face whole.
  ASSERT_GT(face.size(), 700000u);
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"the 12 bytes that overflowed the heap", std::string("\x00\x01\x00\x00\x4d\xa0\x4f\x04\x00\x02\x03\x66", 12)},
      {"the shipped face cut to 3000 bytes", face.substr(0, 3000)},
      {"the shipped face cut to 200 bytes", face.substr(0, 200)},
      {"the shipped face cut in its glyphs", face.substr(0, 400000)},
      {"the shipped face cut near its end", face.substr(0, face.size() - 1000)},
      {"a table longer than the file",
       damaged([](std::string& b) { put_u32(b, record_of(b, "glyf") + 12, 0x7fffffff); })},
      {"a glyph offset past the glyph table",
       damaged([](std::string& b) { put_u32(b, get_u32(b, record_of(b, "loca") + 8) + 8, 0xfffff000); })},
      {"character maps outside their table", damaged([](std::string& b) {
         // The table holds its number of maps at byte 2, then 8-byte records from byte 4 with the
         // map's offset in their last four bytes. Every record is redirected, so no intact map is
         // left to use.
         const std::size_t cmap = get_u32(b, record_of(b, "cmap") + 8);
         const int maps = (static_cast<unsigned char>(b[cmap + 2]) << 8) | static_cast<unsigned char>(b[cmap + 3]);
         for (int i = 0; i < maps; ++i) put_u32(b, cmap + 4 + 8 * static_cast<std::size_t>(i) + 4, 0x00ffffff);
       })},
      {"more kerning pairs than the table holds", damaged([](std::string& b) {
         // Byte 10 comes after a 4-byte table header and the first 6-byte subtable header, and
         // holds the pair count. At 6 bytes a pair, 65,535 pairs would need 393,210 bytes.
         const std::size_t kern = get_u32(b, record_of(b, "kern") + 8);
         b[kern + 10] = '\xff';
         b[kern + 11] = '\xff';
       })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new capture for each case, so the count of one error belongs to this face alone.
    LogCapture log;
    EXPECT_EQ(Font::from_bytes("Damaged.ttf", c.bytes), nullptr);
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    EXPECT_EQ(log.count_containing("Damaged.ttf"), 1u);
  }
  // The untouched bytes load, so the refusals above come from the damage and not from the face
  // itself.
  LogCapture log;
  EXPECT_NE(Font::from_bytes("Whole.ttf", face), nullptr) << (log.lines().empty() ? "" : log.lines()[0].text);
}

// Outlines are read when first drawn: a face with one damaged glyph loads, that glyph draws as
// nothing after one error (however often it is drawn), and every other glyph still draws.
TEST(FontDamage, ADamagedOutlineIsOneErrorWhenFirstDrawnAndTheRestStillDraws) {
  std::string bytes = shipped_face();
  font_check::Face face;
  // An empty string means that the check found nothing wrong; it also fills in `face`, which
  // glyph_index needs.
  ASSERT_EQ(font_check::check(bytes, face), "");
  const int a = font_check::glyph_index(bytes, face, U'A');
  // Glyph 0 is the one shown for missing characters, so a 0 here would damage the wrong outline.
  ASSERT_GT(a, 0);
  const std::size_t glyf = get_u32(bytes, record_of(bytes, "glyf") + 8);
  const std::size_t loca = get_u32(bytes, record_of(bytes, "loca") + 8);
  // Byte 51 of the head table is the low byte of the offset format: 1 means 32-bit entries. Short
  // entries are 16-bit and store half the offset, so a stored 16 means byte 32.
  const bool long_offsets = bytes[get_u32(bytes, record_of(bytes, "head") + 8) + 51] == 1;
  const std::size_t at = long_offsets ? get_u32(bytes, loca + 4 * static_cast<std::size_t>(a))
                                      : 2u * ((static_cast<unsigned char>(bytes[loca + 2 * a]) << 8) |
                                              static_cast<unsigned char>(bytes[loca + 2 * a + 1]));
  // An outline opens with its contour count as a signed 16-bit number. 0x7fff keeps it positive,
  // since a negative count would mark a composite glyph instead.
  bytes[glyf + at] = '\x7f';  // 32,767 contours: far more than the outline holds
  bytes[glyf + at + 1] = '\xff';
  LogCapture log;
  auto font = Font::from_bytes("Dented.ttf", bytes);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(log.count(LogLevel::Error), 0u) << "nothing is read of an outline until it is drawn";
  Batch2D batch(64);
  // Three draws meet the damaged A six times, and the log may still hold only one error.
  for (int i = 0; i < 3; ++i) (void)font->draw(batch, "AVA", {10.0f, 10.0f}, 40.0f, Color::white());
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
  EXPECT_EQ(batch.quad_count(), 3u) << "each V of the three draws, no A";
}

// A damaged file in the fonts folder yields the built-in face, while a name with no file yields
// null, as UnknownFontIsNullWithError checks.
TEST(FontDamage, ADamagedFontFileGivesTheBuiltInFaceAfterOneError) {
  test::TempDir assets;
  std::filesystem::create_directories(assets.path() / "fonts");
  // The temporary stream closes at the end of this statement, so the whole file is on disk before
  // the engine opens it.
  std::ofstream(assets.path() / "fonts" / "CutShort.ttf", std::ios::binary) << shipped_face().substr(0, 3000);
  EngineConfig config;
  config.assets_dir = assets.path();
  config.persistent_prefs = false;
  Engine engine(config);
  // Starts after the engine is built, so only messages from the font lookups and later calls are
  // counted.
  LogCapture log;
  Font* face = Font::get(engine.resources(), "CutShort");
  ASSERT_EQ(face, Font::fallback());
  EXPECT_EQ(Font::get(engine.resources(), "CutShort"), face);
  EXPECT_EQ(log.count(LogLevel::Error), 1u) << "one error for the file, not one a draw";

  // The built-in face keeps a layout's shape: a fixed advance, one box per visible character.
  EXPECT_NEAR(face->measure("abc", 20.0f).x, 3 * 0.6f * 20.0f, 0.01f);
  EXPECT_GT(face->line_height(20.0f), 20.0f);
  Batch2D batch;
  face->draw(batch, "a b\nЖ", {0.0f, 0.0f}, 20.0f, Color::white());
  // The boxes are for a, b and Ж; the space and the line break add none.
  EXPECT_EQ(batch.quad_count(), 3u);
  EXPECT_TRUE(face->has_glyph(U'Ж'));
}

TEST_F(FontTest, DrawEmitsOneQuadPerVisibleGlyphInsideItsBox) {
  ASSERT_NE(font, nullptr);
  Batch2D batch;
  const vec2 size = font->draw(batch, "Ab cğЖ", {100.0f, 50.0f}, 28.0f, Color::white());
  EXPECT_EQ(batch.quad_count(), 5u);  // the space draws nothing
  EXPECT_EQ(size, font->measure("Ab cğЖ", 28.0f));
  for (const Vertex2D& v : batch.vertices()) {
    // One pixel of slack on each side of the box that starts at the anchor (100, 50).
    EXPECT_GE(v.position.x, 99.0f);
    EXPECT_LE(v.position.x, 101.0f + size.x);
    EXPECT_GE(v.position.y, 49.0f);
    EXPECT_LE(v.position.y, 51.0f + size.y);
    EXPECT_EQ(v.rgba, 0xFFFFFFFFu);
  }
  // All the glyphs come from one atlas, so they join into a single draw command.
  ASSERT_EQ(batch.commands().size(), 1u);
  EXPECT_EQ(batch.commands()[0].texture, &font->atlas());
}

TEST_F(FontTest, AlignmentMovesTheTextAroundTheAnchor) {
  ASSERT_NE(font, nullptr);
  struct Case {
    TextAlign align;
    float fx, fy;  // fraction of the text's size left of / above the anchor
  };
  const Case cases[] = {{TextAlign::UpperLeft, 0, 0},
                        {TextAlign::MiddleCenter, 0.5f, 0.5f},
                        {TextAlign::LowerRight, 1, 1},
                        {TextAlign::MiddleRight, 1, 0.5f}};
  for (const Case& c : cases) {
    Batch2D batch;
    const vec2 anchor{300.0f, 400.0f};
    const vec2 size = font->draw(batch, "MMM", anchor, 40.0f, Color::white(), c.align);
    float min_x = 1e9f, max_x = -1e9f;
    for (const Vertex2D& v : batch.vertices()) {
      min_x = std::min(min_x, v.position.x);
      max_x = std::max(max_x, v.position.x);
    }
    const float centre = (min_x + max_x) * 0.5f;
    // The expected centre follows from fx: with 0 the text starts at the anchor and its centre is
    // half a width to the right, with 1 it ends there and the centre is half a width to the left.
    // The 3 pixels allow for glyph quads that do not fill their advance exactly.
    EXPECT_NEAR(centre, anchor.x - size.x * c.fx + size.x * 0.5f, 3.0f) << static_cast<int>(c.align);
  }
}

}  // namespace
}  // namespace pb

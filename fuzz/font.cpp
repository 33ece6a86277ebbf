// Fonts: any bytes give a face or one error, and a face that loads measures and draws every
// character (the glyphs are rasterised into the atlas) without reading outside the file.
#include "engine/gfx/font.h"

#include <cstdint>
#include <string>

#include "engine/gfx/batch2d.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pb::fuzz::quiet();
  auto font = pb::Font::from_bytes("fuzz.ttf", std::string(reinterpret_cast<const char*>(data), size));
  if (!font) return 0;
  // ASCII, Latin, Cyrillic and CJK code points, and two code points past the character maps' ranges.
  const std::string text =
      "Hello, AVAWAY? 09\n\xC4\x9F\xC5\x9F \xD0\x96\xD1\x8F \xE4\xB8\xAD \xF0\x9F\x98\x80 \xEF\xBF\xBD";
  static pb::Batch2D batch(64);
  for (const float px : {13.0f, 40.0f, 111.0f}) {
    (void)font->measure(text, px);
    (void)font->draw(batch, text, {10.0f, 10.0f}, px, pb::Color{1.0f, 1.0f, 1.0f, 1.0f});
    batch.clear();
  }
  return 0;
}

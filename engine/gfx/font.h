// TrueType fonts: UTF-8 layout and measuring (no GPU needed) and a glyph atlas for drawing text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/core/resources.h"
#include "engine/gfx/batch2d.h"
#include "engine/gfx/texture.h"

namespace pb {

// Where a text sits relative to its anchor point (draw) or inside its rectangle (draw_in_rect).
enum class TextAlign : std::uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// A loaded TrueType face. Sizes are in pixels per em. Lines break at '\n' only; each line is
// aligned on its own. Invalid UTF-8 reads as U+FFFD and characters the face lacks draw as '?'.
// Glyphs are rasterised into the atlas the first time they are drawn at a size band, so a text
// that is drawn every frame costs no allocation once it has been seen.
class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // nullptr (and a logged error naming the file and what is wrong) when the file is missing, not a
  // TrueType font, or damaged: every table and outline is checked before it is read.
  [[nodiscard]] static std::unique_ptr<Font> load(const std::filesystem::path& ttf_file);
  [[nodiscard]] static std::unique_ptr<Font> from_bytes(std::string name, std::string bytes);

  // The engine's fonts from assets/fonts ("DejaVuSans", "DejaVuSans-Bold"), loaded once for these
  // resources and ended with them (so with their engine); nullptr (one logged error) when the file cannot be found, the
  // built-in face (after the file's one error) when it is damaged.
  [[nodiscard]] static Font* get(const Resources& resources, std::string_view name);
  // The face built into the engine, needing no file: every visible character is an outlined box
  // of a fixed advance, so a layout keeps its shape and text its place when a font is unusable.
  [[nodiscard]] static Font* fallback();
  [[nodiscard]] static Font* regular(const Resources& resources) { return get(resources, "DejaVuSans"); }
  [[nodiscard]] static Font* bold(const Resources& resources) { return get(resources, "DejaVuSans-Bold"); }

  [[nodiscard]] const std::string& name() const { return name_; }

  // Width of the widest line and height of all lines (line height times line count).
  [[nodiscard]] vec2 measure(std::string_view text, float size) const;
  [[nodiscard]] float line_height(float size) const;
  [[nodiscard]] float ascent(float size) const;
  // Whether the face has a glyph for a code point.
  [[nodiscard]] bool has_glyph(char32_t code_point) const;

  // Adds one quad per visible glyph to the batch; returns the size of the text as measure does.
  vec2 draw(Batch2D& batch, std::string_view text, vec2 anchor, float size, const Color& colour,
            TextAlign align = TextAlign::UpperLeft);
  vec2 draw_in_rect(Batch2D& batch, std::string_view text, const ScreenRect& rect, float size, const Color& colour,
                    TextAlign align = TextAlign::MiddleCenter);

  // The glyph atlas (alpha only); its pixels grow as new glyphs are drawn.
  [[nodiscard]] const Texture& atlas() const;

 private:
  struct Impl;
  explicit Font(std::unique_ptr<Impl> impl, std::string name);
  static std::unique_ptr<Font> finish(std::unique_ptr<Impl> impl, std::string name);
  std::unique_ptr<Impl> impl_;
  std::string name_;
};

// Decodes one code point from the front of `text` and advances it; U+FFFD for a malformed sequence
// (one byte is consumed so decoding always makes progress).
char32_t next_code_point(std::string_view& text);

}  // namespace pb

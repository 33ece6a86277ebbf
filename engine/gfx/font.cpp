// Font faces through stb_truetype: metrics for layout, glyphs baked on demand into a shelf-packed atlas.
#include "engine/gfx/font.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#if __has_include(<memory_resource>)
#include <memory_resource>
#endif
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/gfx/font_check.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
// stb_truetype's assertions are its own notes: the paths whose assertion means "not supported"
// (CFF, cmap format 2, parts placed by points) are refused by font_check before stb reads a file, and
// the rasteriser's (an edge a rounding error puts above its scanline) are handled by its clipping.
// Left on, a glyph of extreme coordinates would abort a debug or sanitizer build; the fuzz target
// checks under the address sanitizer that such glyphs stay inside their memory.
#define STBTT_assert(x) ((void)0)
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace pb {

char32_t next_code_point(std::string_view& text) {
  constexpr char32_t kBad = 0xFFFD;
  if (text.empty()) return 0;
  const auto b0 = static_cast<unsigned char>(text[0]);
  int len = 0;
  char32_t cp = 0;
  if (b0 < 0x80) {
    text.remove_prefix(1);
    return b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
  } else {
    text.remove_prefix(1);
    return kBad;
  }
  if (text.size() < static_cast<std::size_t>(len)) {
    text.remove_prefix(1);
    return kBad;
  }
  for (int i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if ((b & 0xC0) != 0x80) {
      text.remove_prefix(1);
      return kBad;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    text.remove_prefix(1);
    return kBad;
  }
  text.remove_prefix(len);
  return cp;
}

namespace {
// Glyphs are baked at the smallest band at least as large as the drawn size (capped at the last),
// so small texts are not minified from huge bitmaps and large ones are not blown up from tiny ones.
constexpr std::array<int, 7> kBands = {14, 20, 28, 40, 56, 80, 112};
constexpr int kAtlasSize = 2048;
constexpr int kPadding = 2;
// The built-in face, in units of its 1000-unit em.
constexpr int kBuiltinUnitsPerEm = 1000;
constexpr int kBuiltinAdvance = 600;
constexpr int kBuiltinBox = 1;
constexpr int kBuiltinBlank = 2;  // spaces and control characters

int band_for(float size) {
  for (int i = 0; i < static_cast<int>(kBands.size()); ++i) {
    if (static_cast<float>(kBands[i]) >= size * 0.98f) return i;
  }
  return static_cast<int>(kBands.size()) - 1;
}

struct Metrics {
  int glyph = 0;
  int advance = 0;  // font units
};

struct Baked {
  bool empty = true;                     // whitespace: nothing to draw
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // offsets from the pen on the baseline, band pixels (y down)
  ScreenRect uv;
};

vec2 align_factor(TextAlign a) {
  const int i = static_cast<int>(a);
  return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}
}  // namespace

struct Font::Impl {
  std::string bytes;
  stbtt_fontinfo info{};
  font_check::Face face;
  // The built-in face: no file, every visible character an outlined box (see Font::fallback).
  bool builtin = false;
  int ascent = 0, descent = 0, line_gap = 0, units_per_em = 1;
  int fallback_glyph = 0;
#if __has_include(<memory_resource>)
  // Characters and sizes keep turning up during play (a score's digits, a typed name): their entries
  // come from room set aside with the face, so meeting a new one allocates nothing.
  static constexpr std::size_t kEntryRoom = std::size_t{160} * 1024;
  std::unique_ptr<std::byte[]> entry_room{new std::byte[kEntryRoom]};
  std::pmr::monotonic_buffer_resource entry_buffer{entry_room.get(), kEntryRoom};
  std::pmr::unsynchronized_pool_resource entries{&entry_buffer};
  mutable std::pmr::unordered_map<char32_t, Metrics> metrics{&entries};
  std::pmr::unordered_map<std::uint64_t, Baked> baked{&entries};
#else
  // The browser build's C++ library has no memory resources: there the entries come from the heap.
  mutable std::unordered_map<char32_t, Metrics> metrics;
  std::unordered_map<std::uint64_t, Baked> baked;
#endif
  // Made at the first glyph drawn: a face that is only measured (or refused) never pays for 4 MiB.
  mutable std::unique_ptr<Texture> atlas_texture;

  Texture& atlas() const {
    if (!atlas_texture) {
      atlas_texture = std::make_unique<Texture>(kAtlasSize, kAtlasSize, TextureFormat::Alpha8);
      atlas_texture->set_filter(TextureFilter::Bilinear);
      atlas_texture->set_wrap(TextureWrap::Clamp);
    }
    return *atlas_texture;
  }
  int shelf_x = kPadding, shelf_y = kPadding, shelf_h = 0;
  std::vector<unsigned char> scratch;

  [[nodiscard]] float scale(float size) const { return size / static_cast<float>(units_per_em); }

  const Metrics& metric(char32_t cp) const {
    auto it = metrics.find(cp);
    if (it != metrics.end()) return it->second;
    Metrics m;
    m.glyph = glyph_for(cp);
    if (m.glyph == 0 && cp != 0) m.glyph = fallback_glyph;
    if (builtin) {
      m.advance = kBuiltinAdvance;
    } else {
      int lsb = 0;
      stbtt_GetGlyphHMetrics(&info, m.glyph, &m.advance, &lsb);
    }
    return metrics.emplace(cp, m).first->second;
  }

  [[nodiscard]] int glyph_for(char32_t cp) const {
    if (builtin) return cp == 0 ? 0 : cp > ' ' && cp != 0xA0 && cp != 0x7F ? kBuiltinBox : kBuiltinBlank;
    return font_check::glyph_index(bytes, face, cp);
  }

  float kern(int a, int b) const {
    return a && b && !builtin ? static_cast<float>(stbtt_GetGlyphKernAdvance(&info, a, b)) : 0.0f;
  }

  // The built-in face's box, in band pixels: an outline a little narrower than the advance.
  void draw_builtin_box(int band, int& x0, int& y0, int& x1, int& y1) {
    const int em = kBands[band];
    x0 = em / 16;
    x1 = em / 2;
    y0 = -(em * 7) / 10;
    y1 = 0;
    const int w = x1 - x0, h = y1 - y0;
    const int line = std::max(1, em / 14);
    scratch.assign(static_cast<std::size_t>(w) * h, 0);
    for (int j = 0; j < h; ++j) {
      for (int i = 0; i < w; ++i) {
        if (i < line || j < line || i >= w - line || j >= h - line) scratch[static_cast<std::size_t>(j) * w + i] = 255;
      }
    }
  }

  void reset_atlas() {
    Log::warning("Font: glyph atlas full; starting it afresh");
    baked.clear();
    std::fill(atlas().data(), atlas().data() + static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
    shelf_x = shelf_y = kPadding;
    shelf_h = 0;
  }

  // stb_truetype trusts every outline it reads, so each glyph's is checked the first time it is
  // drawn; a damaged one draws as nothing, with one error.
  bool outline_is_safe(int glyph) {
    const bool first_look = glyph >= 0 && static_cast<std::size_t>(glyph) < face.state.size() &&
                            face.state[static_cast<std::size_t>(glyph)] == 0;
    const std::string why = font_check::check_glyph(bytes, face, glyph);
    if (!why.empty() && first_look) Log::error("Font: a glyph cannot be drawn: {}", why);
    return why.empty();
  }

  const Baked& bake(int glyph, int band) {
    const std::uint64_t key = (static_cast<std::uint64_t>(glyph) << 8) | static_cast<std::uint64_t>(band);
    auto it = baked.find(key);
    if (it != baked.end()) return it->second;
    Baked b;
    const float s = builtin ? 0.0f : stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(kBands[band]));
    int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
    if (builtin) {
      if (glyph == kBuiltinBox) draw_builtin_box(band, ix0, iy0, ix1, iy1);
    } else if (outline_is_safe(glyph)) {
      stbtt_GetGlyphBitmapBox(&info, glyph, s, s, &ix0, &iy0, &ix1, &iy1);
    }
    const int w = ix1 - ix0, h = iy1 - iy0;
    if (w > 0 && h > 0 && w < kAtlasSize / 2 && h < kAtlasSize / 2) {
      if (shelf_x + w + kPadding > kAtlasSize) {
        shelf_x = kPadding;
        shelf_y += shelf_h + kPadding;
        shelf_h = 0;
      }
      if (shelf_y + h + kPadding > kAtlasSize) {
        reset_atlas();
        return bake(glyph, band);
      }
      if (!builtin) {
        scratch.resize(static_cast<std::size_t>(w) * h);
        stbtt_MakeGlyphBitmap(&info, scratch.data(), w, h, w, s, s, glyph);
      }
      // The atlas is stored bottom-up like every texture: glyph row j lands on atlas row top - j.
      const int top = kAtlasSize - 1 - shelf_y;
      for (int j = 0; j < h; ++j) {
        std::copy_n(&scratch[static_cast<std::size_t>(j) * w], w,
                    atlas().data() + static_cast<std::size_t>(top - j) * kAtlasSize + shelf_x);
      }
      b.empty = false;
      b.x0 = static_cast<float>(ix0);
      b.y0 = static_cast<float>(iy0);
      b.x1 = static_cast<float>(ix1);
      b.y1 = static_cast<float>(iy1);
      const float inv = 1.0f / kAtlasSize;
      b.uv = {shelf_x * inv, static_cast<float>(top + 1 - h) * inv, w * inv, h * inv};
      shelf_x += w + kPadding;
      shelf_h = std::max(shelf_h, h);
      atlas().apply();
    }
    return baked.emplace(key, b).first->second;
  }

  float line_width(std::string_view line, float size) const {
    float units = 0.0f;
    int prev = 0;
    while (!line.empty()) {
      const Metrics& m = metric(next_code_point(line));
      units += static_cast<float>(m.advance) + kern(prev, m.glyph);
      prev = m.glyph;
    }
    return units * scale(size);
  }
};

Font::Font(std::unique_ptr<Impl> impl, std::string name) : impl_(std::move(impl)), name_(std::move(name)) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::finish(std::unique_ptr<Impl> impl, std::string name) {
  impl->metrics.reserve(512);
  impl->baked.reserve(1024);
  return std::unique_ptr<Font>(new Font(std::move(impl), std::move(name)));
}

std::unique_ptr<Font> Font::from_bytes(std::string name, std::string bytes) {
  auto impl = std::make_unique<Impl>();
  impl->bytes = std::move(bytes);
  // stb_truetype is handed no length and trusts the file, so the file is checked first.
  if (const std::string why = font_check::check(impl->bytes, impl->face); !why.empty()) {
    Log::error("Font: \"{}\" cannot be used: {}", name, why);
    return nullptr;
  }
  auto* data = reinterpret_cast<const unsigned char*>(impl->bytes.data());
  if (!stbtt_InitFont(&impl->info, data, 0)) {
    Log::error("Font: \"{}\" is not a TrueType font", name);
    return nullptr;
  }
  stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->line_gap);
  const float px_per_unit = stbtt_ScaleForMappingEmToPixels(&impl->info, 1.0f);
  impl->units_per_em = px_per_unit > 0.0f ? static_cast<int>(std::lround(1.0f / px_per_unit)) : 2048;
  impl->fallback_glyph = impl->glyph_for('?');
  return finish(std::move(impl), std::move(name));
}

Font* Font::fallback() {
  static const std::unique_ptr<Font> face = [] {
    auto impl = std::make_unique<Impl>();
    impl->builtin = true;
    impl->units_per_em = kBuiltinUnitsPerEm;
    impl->ascent = 800;
    impl->descent = -200;
    impl->line_gap = 100;
    impl->fallback_glyph = kBuiltinBox;
    return finish(std::move(impl), "built-in");
  }();
  return face.get();
}

std::unique_ptr<Font> Font::load(const std::filesystem::path& ttf_file) {
  std::ifstream in(ttf_file, std::ios::binary);
  if (!in) {
    Log::error("Font: cannot open \"{}\"", ttf_file.string());
    return nullptr;
  }
  std::string bytes;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size > 0) {
    bytes.resize(static_cast<std::size_t>(size));
    in.read(bytes.data(), size);
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  }
  return from_bytes(ttf_file.stem().string(), std::move(bytes));
}

namespace {
// The faces one engine's assets gave, by name: a loaded face, the built-in one (a damaged file) or
// nullptr (no file), so each name costs one look (and at most one error) per engine.
struct LoadedFaces {
  std::map<std::string, Font*, std::less<>> by_name;
  std::vector<std::unique_ptr<Font>> owned;
};

std::filesystem::path face_file(const Resources& resources, std::string_view name) {
  if (auto found = resources.find(std::string("fonts/") + std::string(name), {".ttf"})) return *found;
  if (const char* dir = std::getenv("PLAYBOX_ASSETS_DIR")) {
    std::filesystem::path candidate = std::filesystem::path(dir) / "fonts" / (std::string(name) + ".ttf");
    if (std::filesystem::exists(candidate)) return candidate;
  }
  return {};
}
}  // namespace

Font* Font::get(const Resources& resources, std::string_view name) {
  auto& faces = resources.loaded<LoadedFaces>();
  if (auto it = faces.by_name.find(name); it != faces.by_name.end()) return it->second;
  const std::filesystem::path file = face_file(resources, name);
  if (file.empty()) {
    Log::error("Font: no font \"{}\" in assets/fonts", name);
    faces.by_name.emplace(std::string(name), nullptr);
    return nullptr;
  }
  auto font = load(file);
  Font* face = font ? font.get() : fallback();  // a damaged file: its one error, then the built-in face
  if (font) faces.owned.push_back(std::move(font));
  faces.by_name.emplace(std::string(name), face);
  return face;
}

float Font::line_height(float size) const {
  return static_cast<float>(impl_->ascent - impl_->descent + impl_->line_gap) * impl_->scale(size);
}

float Font::ascent(float size) const { return static_cast<float>(impl_->ascent) * impl_->scale(size); }

bool Font::has_glyph(char32_t cp) const { return impl_->glyph_for(cp) != 0; }

vec2 Font::measure(std::string_view text, float size) const {
  if (size <= 0.0f || text.empty()) return {0.0f, 0.0f};
  float widest = 0.0f;
  int lines = 0;
  while (true) {
    const std::size_t nl = text.find('\n');
    widest = std::max(widest, impl_->line_width(text.substr(0, nl), size));
    ++lines;
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return {widest, line_height(size) * static_cast<float>(lines)};
}

vec2 Font::draw(Batch2D& batch, std::string_view text, vec2 anchor, float size, const Color& colour, TextAlign align) {
  const vec2 total = measure(text, size);
  if (total.x <= 0.0f && total.y <= 0.0f) return total;
  const vec2 f = align_factor(align);
  const float s = impl_->scale(size);
  const int band = band_for(size);
  const float k = size / static_cast<float>(kBands[band]);
  const float lh = line_height(size);
  float line_top = anchor.y - total.y * f.y;
  while (true) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    const float width = impl_->line_width(line, size);
    float pen = anchor.x - width * f.x;
    if (k == 1.0f) pen = std::round(pen);
    const float baseline = std::round(line_top + ascent(size));
    int prev = 0;
    while (!line.empty()) {
      const Metrics& m = impl_->metric(next_code_point(line));
      pen += impl_->kern(prev, m.glyph) * s;
      prev = m.glyph;
      const Baked& b = impl_->bake(m.glyph, band);
      if (!b.empty) {
        const float x = pen + b.x0 * k;
        const float y = baseline + b.y0 * k;
        batch.quad({x, y, (b.x1 - b.x0) * k, (b.y1 - b.y0) * k}, colour, &impl_->atlas(), b.uv);
      }
      pen += static_cast<float>(m.advance) * s;
    }
    line_top += lh;
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return total;
}

vec2 Font::draw_in_rect(Batch2D& batch, std::string_view text, const ScreenRect& rect, float size, const Color& colour,
                        TextAlign align) {
  const vec2 f = align_factor(align);
  return draw(batch, text, {rect.x + rect.w * f.x, rect.y + rect.h * f.y}, size, colour, align);
}

const Texture& Font::atlas() const { return impl_->atlas(); }

}  // namespace pb

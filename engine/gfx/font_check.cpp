// The checks stb_truetype leaves out: every table, glyph outline, kerning pair and character map
// entry it can reach from the calls the font module makes must lie inside the file.
#include "engine/gfx/font_check.h"

#include <fmt/format.h>

#include <optional>
#include <vector>

namespace pb::font_check {
namespace {

// A glyph with more points than this (its components' points included) is refused: no real face
// comes near it, and stb_truetype would build and rasterise every one.
constexpr std::uint64_t kMaxGlyphPoints = 1u << 16;
// Composite glyphs nest a few levels in real faces; the reader follows them by recursion.
constexpr int kMaxCompositeDepth = 8;

constexpr std::uint32_t tag(const char (&t)[5]) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(t[0])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(t[1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(t[2])) << 8) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(t[3]));
}

// Big-endian reads that give 0 past the end, so a lookup can never leave its bytes.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : b_(bytes) {}
  [[nodiscard]] std::uint64_t size() const { return b_.size(); }
  [[nodiscard]] bool has(std::uint64_t at, std::uint64_t n) const { return at <= b_.size() && n <= b_.size() - at; }
  [[nodiscard]] std::uint8_t u8(std::uint64_t at) const {
    return has(at, 1) ? static_cast<std::uint8_t>(b_[static_cast<std::size_t>(at)]) : 0;
  }
  [[nodiscard]] std::uint16_t u16(std::uint64_t at) const {
    return has(at, 2) ? static_cast<std::uint16_t>((u8(at) << 8) | u8(at + 1)) : 0;
  }
  [[nodiscard]] std::int16_t s16(std::uint64_t at) const { return static_cast<std::int16_t>(u16(at)); }
  [[nodiscard]] std::uint32_t u32(std::uint64_t at) const {
    return has(at, 4) ? (static_cast<std::uint32_t>(u16(at)) << 16) | u16(at + 2) : 0;
  }
  // The bytes of [at, at + n), cut to what exists.
  [[nodiscard]] Reader slice(std::uint64_t at, std::uint64_t n) const {
    if (at >= b_.size()) return Reader({});
    return Reader(b_.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(std::min(n, b_.size() - at))));
  }

 private:
  std::string_view b_;
};

struct Table {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
};

// The first table of a tag, as stb_truetype finds it; the directory was checked already.
std::optional<Table> find_table(const Reader& r, std::uint32_t wanted) {
  const std::uint16_t count = r.u16(4);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t rec = 12 + 16ull * i;
    if (r.u32(rec) == wanted) return Table{r.u32(rec + 8), r.u32(rec + 12)};
  }
  return std::nullopt;
}

// ---------------------------------------------------------------- glyph outlines

struct Glyphs {
  const Reader& file;
  Table glyf;
  Table loca;
  bool long_offsets = false;
  int count = 0;
  std::vector<std::uint64_t>& points;  // per glyph once known, its components' points included
  std::vector<std::uint8_t>& state;    // 0 not yet checked, 1 being checked, 2 safe, 3 damaged

  [[nodiscard]] std::uint64_t offset(int g) const {
    return long_offsets ? file.u32(loca.offset + 4ull * static_cast<std::uint64_t>(g))
                        : 2ull * file.u16(loca.offset + 2ull * static_cast<std::uint64_t>(g));
  }

  // Checks glyph g and the glyphs it is built from; what is wrong, or empty.
  std::string check(int g, int depth) {
    if (g < 0 || g >= count) return {};  // stb_truetype reads an unknown glyph as an empty one
    std::uint8_t& seen = state[static_cast<std::size_t>(g)];
    if (seen == 2) return {};
    if (seen == 3) return fmt::format("glyph {} is damaged", g);
    if (seen == 1) return fmt::format("glyph {} is built from itself", g);
    if (depth > kMaxCompositeDepth) return fmt::format("glyph {} nests composite glyphs too deeply", g);
    seen = 1;
    std::string why = outline(g, depth);
    state[static_cast<std::size_t>(g)] = why.empty() ? 2 : 3;
    return why;
  }

  std::string outline(int g, int depth) {
    const std::uint64_t start = offset(g);
    const std::uint64_t next = offset(g + 1);
    if (start > glyf.length || next > glyf.length) return fmt::format("glyph {} lies outside the glyph table", g);
    if (start == next) return {};  // no outline
    // Bounds are the end of the glyph table: stb_truetype reads an outline from its start only.
    const Reader r = file.slice(glyf.offset + start, glyf.length - start);
    auto past = [&](std::uint64_t end) { return end > r.size(); };
    if (past(10)) return fmt::format("glyph {} is cut short", g);
    const int contours = r.s16(0);
    std::uint64_t& total = points[static_cast<std::size_t>(g)];
    if (contours > 0) {
      std::uint64_t at = 10;
      const auto n_contours = static_cast<std::uint64_t>(contours);
      if (past(at + 2 * n_contours + 2)) return fmt::format("glyph {} is cut short", g);
      std::vector<int> ends(static_cast<std::size_t>(contours));
      int previous = -1;
      for (std::size_t c = 0; c < ends.size(); ++c) {
        ends[c] = r.u16(at + 2 * c);
        if (ends[c] <= previous) return fmt::format("glyph {} has contours out of order", g);
        previous = ends[c];
      }
      at += 2 * n_contours;
      at += 2 + r.u16(at);  // instructions
      const auto n = static_cast<std::size_t>(previous) + 1;
      // Flags as stb_truetype reads them: a repeated flag covers the next points.
      std::vector<std::uint8_t> flags(n);
      std::uint8_t flag = 0;
      int repeat = 0;
      for (std::size_t i = 0; i < n; ++i) {
        if (repeat == 0) {
          if (past(at + 1)) return fmt::format("glyph {} is cut short", g);
          flag = r.u8(at++);
          if (flag & 8) {
            if (past(at + 1)) return fmt::format("glyph {} is cut short", g);
            repeat = r.u8(at++);
          }
        } else {
          --repeat;
        }
        flags[i] = flag;
      }
      for (const std::uint8_t f : flags) at += (f & 2) ? 1 : (f & 16) ? 0 : 2;  // x
      for (const std::uint8_t f : flags) at += (f & 4) ? 1 : (f & 32) ? 0 : 2;  // y
      if (past(at)) return fmt::format("glyph {} is cut short", g);
      // A contour that starts off the curve takes its start from its second point.
      int first = 0;
      for (const int end : ends) {
        if (end == first && !(flags[static_cast<std::size_t>(first)] & 1)) {
          return fmt::format("glyph {} has a one-point contour off the curve", g);
        }
        first = end + 1;
      }
      total = n;
    } else if (contours < 0) {
      std::uint64_t at = 10;
      total = 0;
      bool more = true;
      while (more) {
        if (past(at + 4)) return fmt::format("glyph {} is cut short", g);
        const std::uint16_t f = r.u16(at);
        const int part = r.u16(at + 2);
        at += 4;
        // Placing a part by matching points is not read by stb_truetype (an assertion fails).
        if (!(f & 2)) return fmt::format("glyph {} places a part by matching points", g);
        at += (f & 1) ? 4 : 2;
        at += (f & 8) ? 2 : (f & 0x40) ? 4 : (f & 0x80) ? 8 : 0;
        if (past(at)) return fmt::format("glyph {} is cut short", g);
        if (std::string why = check(part, depth + 1); !why.empty()) return why;
        if (part < count) total += points[static_cast<std::size_t>(part)];
        if (total > kMaxGlyphPoints) break;
        more = (f & 0x20) != 0;
      }
    }
    if (total > kMaxGlyphPoints) return fmt::format("glyph {} has more than {} points", g, kMaxGlyphPoints);
    return {};
  }
};

// ---------------------------------------------------------------- kerning

// The 'kern' table as stb_truetype reads it: one horizontal format-0 subtable of sorted pairs.
std::string check_kern(const Reader& file, const Table& t) {
  const Reader r = file.slice(t.offset, t.length);
  if (!r.has(0, 4)) return "the kerning table is cut short";
  if (r.u16(2) < 1) return {};
  if (!r.has(0, 12)) return "the kerning table is cut short";
  if (r.u16(8) != 1) return {};
  if (!r.has(18, 6ull * r.u16(10))) return "the kerning pairs run past their table";
  return {};
}

// Coverage: the highest index plus one it can give, or nothing when it does not fit its table.
std::optional<std::uint64_t> coverage_size(const Reader& r, std::uint64_t at) {
  if (!r.has(at, 4)) return std::nullopt;
  const std::uint16_t count = r.u16(at + 2);
  switch (r.u16(at)) {
    case 1:
      return r.has(at + 4, 2ull * count) ? std::optional<std::uint64_t>(count) : std::nullopt;
    case 2: {
      if (!r.has(at + 4, 6ull * count)) return std::nullopt;
      std::uint64_t size = 0;
      for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t rec = at + 4 + 6 * i;
        const std::uint16_t first = r.u16(rec);
        const std::uint16_t last = r.u16(rec + 2);
        if (last >= first) size = std::max<std::uint64_t>(size, r.u16(rec + 4) + (last - first) + 1ull);
      }
      return size;
    }
    default:
      return 0;  // read as covering nothing
  }
}

bool class_def_fits(const Reader& r, std::uint64_t at) {
  if (!r.has(at, 2)) return false;
  switch (r.u16(at)) {
    case 1:
      return r.has(at, 6) && r.has(at + 6, 2ull * r.u16(at + 4));
    case 2:
      return r.has(at, 4) && r.has(at + 4, 6ull * r.u16(at + 2));
    default:
      return true;  // read as no class
  }
}

// The pair adjustments of 'GPOS' that stb_truetype reads: lookups of type 2, both pair formats.
std::string check_gpos(const Reader& file, const Table& t) {
  const Reader r = file.slice(t.offset, t.length);
  constexpr const char* bad = "the positioning table points outside itself";
  if (!r.has(0, 4)) return bad;
  if (r.u16(0) != 1 || r.u16(2) != 0) return {};  // another version is not read
  if (!r.has(0, 10)) return bad;
  const std::uint64_t list = r.u16(8);
  if (!r.has(list, 2) || !r.has(list + 2, 2ull * r.u16(list))) return bad;
  for (std::uint64_t i = 0; i < r.u16(list); ++i) {
    const std::uint64_t lookup = list + r.u16(list + 2 + 2 * i);
    if (!r.has(lookup, 6)) return bad;
    if (r.u16(lookup) != 2) continue;
    const std::uint16_t subtables = r.u16(lookup + 4);
    if (!r.has(lookup + 6, 2ull * subtables)) return bad;
    for (std::uint64_t s = 0; s < subtables; ++s) {
      const std::uint64_t sub = lookup + r.u16(lookup + 6 + 2 * s);
      if (!r.has(sub, 8)) return bad;
      const auto covered = coverage_size(r, sub + r.u16(sub + 2));
      if (!covered) return bad;
      if (r.u16(sub + 4) != 4 || r.u16(sub + 6) != 0) continue;  // other value formats are not read
      if (r.u16(sub) == 1) {
        // The pair set of any covered glyph is looked at before its index is checked.
        if (!r.has(sub, 10) || !r.has(sub + 10, 2 * *covered)) return bad;
        const std::uint16_t sets = r.u16(sub + 8);
        for (std::uint64_t c = 0; c < *covered; ++c) {
          const std::uint64_t set = sub + r.u16(sub + 10 + 2 * c);
          if (!r.has(set, 2)) return bad;
          if (c < sets && !r.has(set + 2, 4ull * r.u16(set))) return bad;
        }
      } else if (r.u16(sub) == 2) {
        if (!r.has(sub, 16)) return bad;
        if (!class_def_fits(r, sub + r.u16(sub + 8)) || !class_def_fits(r, sub + r.u16(sub + 10))) return bad;
        if (!r.has(sub + 16, 2ull * r.u16(sub + 12) * r.u16(sub + 14))) return bad;
      }
    }
  }
  return {};
}

// ---------------------------------------------------------------- character map

// The subtable stb_truetype picks (the last Unicode one) and the checks of its header.
std::string check_cmap(const Reader& file, const Table& t, Face& face) {
  const Reader r = file.slice(t.offset, t.length);
  if (!r.has(0, 4) || !r.has(4, 8ull * r.u16(2))) return "the character map is cut short";
  std::uint64_t chosen = 0;
  bool found = false;
  for (std::uint64_t i = 0; i < r.u16(2); ++i) {
    const std::uint64_t rec = 4 + 8 * i;
    const std::uint16_t platform = r.u16(rec);
    const std::uint16_t encoding = r.u16(rec + 2);
    if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) {
      chosen = r.u32(rec + 4);
      found = true;
    }
  }
  if (!found) return "no Unicode character map";
  if (!r.has(chosen, 2)) return "the character map points outside itself";
  const int format = r.u16(chosen);
  if (format != 0 && format != 4 && format != 6 && format != 12 && format != 13) {
    return fmt::format("a character map of format {}, which is not read", format);
  }
  face.cmap = t.offset + static_cast<std::uint32_t>(chosen);
  face.cmap_end = t.offset + t.length;
  face.cmap_format = format;
  return {};
}

}  // namespace

std::string check(std::string_view bytes, Face& face) {
  const Reader r(bytes);
  if (!r.has(0, 12)) return "shorter than a font's header";
  const std::uint32_t version = r.u32(0);
  if (version == tag("ttcf")) return "a font collection (only single faces are read)";
  if (version == tag("OTTO")) return "CFF outlines (only TrueType outlines are read)";
  if (version != 0x00010000 && version != tag("true") && version != 0x31000000) return "not a TrueType font";
  const std::uint16_t tables = r.u16(4);
  if (!r.has(12, 16ull * tables)) return "the table directory runs past the end of the file";
  for (std::uint64_t i = 0; i < tables; ++i) {
    const std::uint64_t rec = 12 + 16 * i;
    if (!r.has(r.u32(rec + 8), r.u32(rec + 12))) {
      const std::uint32_t t = r.u32(rec);
      return fmt::format("the table '{:c}{:c}{:c}{:c}' runs past the end of the file", static_cast<char>(t >> 24),
                         static_cast<char>(t >> 16), static_cast<char>(t >> 8), static_cast<char>(t));
    }
  }
  struct Required {
    const char* name;
    std::uint32_t tag;
    std::uint32_t min_length;
  };
  const Required required[] = {{"cmap", tag("cmap"), 4}, {"head", tag("head"), 54}, {"hhea", tag("hhea"), 36},
                               {"hmtx", tag("hmtx"), 0}, {"loca", tag("loca"), 0},  {"glyf", tag("glyf"), 0},
                               {"maxp", tag("maxp"), 6}};
  for (const Required& q : required) {
    const auto t = find_table(r, q.tag);
    if (!t) return fmt::format("no '{}' table", q.name);
    if (t->length < q.min_length) return fmt::format("the '{}' table is cut short", q.name);
  }
  const Table head = *find_table(r, tag("head"));
  const Table hhea = *find_table(r, tag("hhea"));
  const Table hmtx = *find_table(r, tag("hmtx"));
  const Table loca = *find_table(r, tag("loca"));
  const Table glyf = *find_table(r, tag("glyf"));
  const Table maxp = *find_table(r, tag("maxp"));

  const std::uint16_t units_per_em = r.u16(head.offset + 18);
  if (units_per_em < 16 || units_per_em > 16384) return fmt::format("{} units to the em", units_per_em);
  const int loc_format = r.s16(head.offset + 50);
  if (loc_format != 0 && loc_format != 1) return "an unknown glyph offset format";
  face.glyph_count = r.u16(maxp.offset + 4);
  if (face.glyph_count == 0) return "no glyphs";
  const std::uint64_t glyphs = static_cast<std::uint64_t>(face.glyph_count);
  if (loca.length < (glyphs + 1) * (loc_format == 1 ? 4 : 2)) return "the glyph offsets are cut short";
  const std::uint64_t long_metrics = r.u16(hhea.offset + 34);
  if (long_metrics == 0) return "no horizontal metrics";
  if (hmtx.length < 4 * long_metrics + 2 * (glyphs > long_metrics ? glyphs - long_metrics : 0)) {
    return "the horizontal metrics are cut short";
  }
  if (std::string why = check_cmap(r, *find_table(r, tag("cmap")), face); !why.empty()) return why;
  if (const auto kern = find_table(r, tag("kern"))) {
    if (std::string why = check_kern(r, *kern); !why.empty()) return why;
  }
  if (const auto gpos = find_table(r, tag("GPOS"))) {
    if (std::string why = check_gpos(r, *gpos); !why.empty()) return why;
  }
  // Where every outline starts is checked now (a few thousand reads); what is inside one is read
  // when the glyph is first drawn.
  const Glyphs layout{r, glyf, loca, loc_format == 1, face.glyph_count, face.points, face.state};
  for (int g = 0; g <= face.glyph_count; ++g) {
    if (layout.offset(g) > glyf.length) return fmt::format("glyph {} lies outside the glyph table", g);
  }
  face.glyf_offset = glyf.offset;
  face.glyf_length = glyf.length;
  face.loca_offset = loca.offset;
  face.long_offsets = loc_format == 1;
  face.points.assign(glyphs, 0);
  face.state.assign(glyphs, 0);
  return {};
}

std::string check_glyph(std::string_view bytes, Face& face, int g) {
  if (g < 0 || g >= face.glyph_count || face.state.size() != static_cast<std::size_t>(face.glyph_count)) return {};
  if (face.state[static_cast<std::size_t>(g)] == 2) return {};
  const Reader r(bytes);
  Glyphs outlines{r,
                  Table{face.glyf_offset, face.glyf_length},
                  Table{face.loca_offset, 0},
                  face.long_offsets,
                  face.glyph_count,
                  face.points,
                  face.state};
  return outlines.check(g, 0);
}

int glyph_index(std::string_view bytes, const Face& face, char32_t cp) {
  if (face.cmap_end <= face.cmap) return 0;
  const Reader r = Reader(bytes).slice(face.cmap, face.cmap_end - face.cmap);
  std::uint32_t glyph = 0;
  switch (face.cmap_format) {
    case 0:
      if (cp < 256) glyph = r.u8(6 + cp);
      break;
    case 6: {
      const std::uint16_t first = r.u16(6);
      if (cp >= first && cp - first < r.u16(8)) glyph = r.u16(10 + 2ull * (cp - first));
      break;
    }
    case 4: {
      if (cp > 0xFFFF) break;
      const std::uint64_t segments = r.u16(6) / 2;
      const std::uint64_t ends = 14;
      const std::uint64_t starts = ends + 2 * segments + 2;
      const std::uint64_t deltas = starts + 2 * segments;
      const std::uint64_t ranges = deltas + 2 * segments;
      // The first segment whose end is at or past the code point.
      std::uint64_t lo = 0;
      std::uint64_t hi = segments;
      while (lo < hi) {
        const std::uint64_t mid = (lo + hi) / 2;
        if (r.u16(ends + 2 * mid) < cp) {
          lo = mid + 1;
        } else {
          hi = mid;
        }
      }
      if (lo == segments) break;
      const std::uint16_t start = r.u16(starts + 2 * lo);
      if (cp < start) break;
      const std::uint16_t delta = r.u16(deltas + 2 * lo);
      const std::uint16_t range = r.u16(ranges + 2 * lo);
      if (range == 0) {
        glyph = (cp + delta) & 0xFFFFu;
      } else {
        const std::uint16_t g = r.u16(ranges + 2 * lo + range + 2ull * (cp - start));
        glyph = g == 0 ? 0 : (g + delta) & 0xFFFFu;
      }
      break;
    }
    case 12:
    case 13: {
      const std::uint64_t groups = std::min<std::uint64_t>(r.u32(12), r.size() / 12);
      std::uint64_t lo = 0;
      std::uint64_t hi = groups;
      while (lo < hi) {
        const std::uint64_t mid = (lo + hi) / 2;
        const std::uint64_t rec = 16 + 12 * mid;
        if (cp < r.u32(rec)) {
          hi = mid;
        } else if (cp > r.u32(rec + 4)) {
          lo = mid + 1;
        } else {
          const std::uint32_t base = r.u32(rec + 8);
          glyph = face.cmap_format == 12 ? base + (static_cast<std::uint32_t>(cp) - r.u32(rec)) : base;
          break;
        }
      }
      break;
    }
    default:
      break;
  }
  return glyph < static_cast<std::uint32_t>(face.glyph_count) ? static_cast<int>(glyph) : 0;
}

}  // namespace pb::font_check

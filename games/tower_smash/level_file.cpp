// Reading the level database's text form, and the playability checks.
#include "games/tower_smash/level_file.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace pb::tower {

namespace {

// The words are views into `line`, valid only as long as its text is. Runs of blanks yield no
// empty words, which the parser relies on when it reads w[0][0].
std::vector<std::string_view> split_words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The whole word must be a number: "12a", an empty word and "+5" fail, while "-1" passes, so
// callers check the range themselves. After a failure `out` may still have changed, as "12a"
// leaves 12 in it.
bool parse_int(std::string_view s, int& out) {
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

bool parse_colour(std::string_view s, Color& out) {
  if (s.size() != 6) return false;
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 16);
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  // Each cast keeps the low eight bits: FF8000 gives 255, then 128 out of FF80, then 0.
  out = Color::rgba8(static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                     static_cast<std::uint8_t>(value));
  return true;
}

// Relative luminance of an sRGB colour, as contrast checks for colour-blind readers use it.
float luminance(const Color& c) {
  auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  // The weights add up to 1, so black gives 0 and white 1. Full blue alone reaches only 0.0722,
  // which is below the minimum validate_levels sets for ring colours.
  return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

}  // namespace

// Replaces `out` at once but only appends to `errors`; the result depends on the errors added by
// this call. A bad line is reported and skipped, so one run can list several mistakes, and after a
// failure `out` holds just the lines that were accepted.
bool parse_level_file(std::string_view text, VorlixLevelDatabase& out, std::vector<LevelFileError>& errors) {
  const std::size_t errors_before = errors.size();
  out = VorlixLevelDatabase{};
  int line_number = 0;
  // 0 means that no level has been opened yet; real lines count from 1.
  int level_line = 0;
  auto fail = [&](std::string message) { errors.push_back({line_number, std::move(message)}); };
  // Reports an empty level at the line that opened it, not at the line where its end was noticed.
  auto close_level = [&] {
    if (level_line != 0 && out.levels.back().levelPlatformsData.empty()) {
      errors.push_back({level_line, "the level has no rings; give at least one ring line after it"});
    }
  };
  std::size_t pos = 0;
  // The `<=` lets the piece after a final newline, or an empty text, pass once as a blank line. At
  // the end pos becomes size + 1, which stops the loop.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++line_number;
    // The comment is cut first; a carriage return behind it goes with it, and one on a line
    // without a comment is removed next.
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::vector<std::string_view> w = split_words(line);
    if (w.empty()) continue;

    if (w[0] == "shape") {
      int segments = 0;
      if (w.size() != 3 || !parse_int(w[2], segments) || segments < 1 || segments > kMaxSegmentsPerRing) {
        fail(fmt::format("a shape line is 'shape NAME SEGMENTS' with 1 to {} segments", kMaxSegmentsPerRing));
        continue;
      }
      // A shape has no written number: its place in this list is the number that level lines refer
      // to, so reordering shape lines changes the levels.
      out.levelPlatformTypes.push_back({std::string(w[1]), segments, nullptr});
    } else if (w[0] == "preset") {
      VorlixLevelColorPreset p;
      if (w.size() != 6 || !parse_colour(w[2], p.startColor) || !parse_colour(w[3], p.endColor) ||
          !parse_colour(w[4], p.cameraStartColor) || !parse_colour(w[5], p.cameraEndColor)) {
        fail("a preset line is 'preset NAME START END CAMERA_START CAMERA_END' with colours as RRGGBB");
        continue;
      }
      p.name = std::string(w[1]);
      out.levelColorPresets.push_back(std::move(p));
    } else if (w[0] == "level") {
      int shape = 0;
      // Whether the shape exists is left to validate_levels, so a level may stand above the shape
      // lines it refers to.
      if (w.size() != 2 || !parse_int(w[1], shape) || shape < 0) {
        fail("a level line is 'level SHAPE' with the 0-based number of a shape");
        continue;
      }
      // Must come before the new level is added, because close_level looks at the last one in the
      // list.
      close_level();
      level_line = line_number;
      out.levels.emplace_back().levelPlatformTypeID = shape;
    } else if (w[0][0] >= '0' && w[0][0] <= '9') {
      if (level_line == 0) {
        fail("a ring comes before any 'level' line");
        continue;
      }
      if (w[0].size() > static_cast<std::size_t>(kMaxSegmentsPerRing)) {
        fail(fmt::format("a ring has {} bytes; at most {} are allowed", w[0].size(), kMaxSegmentsPerRing));
        continue;
      }
      std::vector<std::uint8_t> bytes;
      bytes.reserve(w[0].size());
      bool digits = true;
      for (char c : w[0]) {
        // Digits 2 to 9 are accepted here and stored as they are; validate_levels reports them
        // later.
        digits = digits && c >= '0' && c <= '9';
        bytes.push_back(static_cast<std::uint8_t>(c - '0'));
      }
      int repeat = 1;
      // "0010 x3" gives three equal rings. A bare "x" fails on its length, and "x0" or "x-2" parse
      // as numbers but fail the test for at least 1.
      const bool repeat_ok = w.size() == 1 || (w.size() == 2 && w[1].size() > 1 && w[1][0] == 'x' &&
                                               parse_int(w[1].substr(1), repeat) && repeat >= 1);
      if (!digits || !repeat_ok) {
        fail("a ring line is one digit per segment (0 safe, 1 obstacle), optionally followed by xN");
        continue;
      }
      auto& rings = out.levels.back().levelPlatformsData;
      if (static_cast<int>(rings.size()) + repeat > kMaxRingsPerLevel) {
        fail(fmt::format("the level grows past {} rings", kMaxRingsPerLevel));
        continue;
      }
      for (int i = 0; i < repeat; ++i) rings.emplace_back(bytes);
    } else {
      fail(fmt::format("'{}' is not a shape, preset, level or ring line", w[0]));
    }
  }
  // The last level has no following level line to close it.
  close_level();
  if (out.levels.empty()) errors.push_back({0, "the file holds no level"});
  if (out.levelPlatformTypes.empty()) errors.push_back({0, "the file holds no ring shape"});
  if (out.levelColorPresets.empty()) errors.push_back({0, "the file holds no colour preset"});
  return errors.size() == errors_before;
}

// Counts only the bytes written in the file: a ring "01" gives 0.5 even if its shape has eight
// segments. A level without bytes gives 0 instead of dividing by zero.
float obstacle_share(const VorlixLevel& level) {
  std::size_t total = 0;
  std::size_t obstacles = 0;
  for (const auto& ring : level.levelPlatformsData) {
    total += ring.data.size();
    for (std::uint8_t b : ring.data) obstacles += b == 1 ? 1 : 0;
  }
  return total == 0 ? 0.0f : static_cast<float>(obstacles) / static_cast<float>(total);
}

// Returns one message per fault, and an empty list when the database passes. `templates_built`
// gives the number of segments each shape's template makes, in the order of the shapes.
std::vector<std::string> validate_levels(const VorlixLevelDatabase& db, const std::vector<int>& templates_built) {
  std::vector<std::string> faults;
  // The obstacle material is near black; a ring colour must stand well clear of it by brightness
  // alone, so obstacles read for players who cannot tell the hues apart.
  constexpr float kMinRingLuminance = 0.18f;
  for (std::size_t i = 0; i < db.levelColorPresets.size(); ++i) {
    const auto& p = db.levelColorPresets[i];
    // Only the two ring colours are tested; the camera colours may be as dark as they like.
    for (const Color& c : {p.startColor, p.endColor}) {
      if (luminance(c) < kMinRingLuminance) {
        faults.push_back(fmt::format("preset {} ({}): a ring colour is too dark to tell from obstacles", i, p.name));
      }
    }
  }
  for (std::size_t s = 0; s < db.levelPlatformTypes.size(); ++s) {
    const auto& shape = db.levelPlatformTypes[s];
    // A shape without a template gets -1, which matches no segment count the parser accepts, so it
    // is reported as well.
    const int built = s < templates_built.size() ? templates_built[s] : -1;
    if (built != shape.elementsAmount) {
      faults.push_back(fmt::format("shape {} ({}): its template makes {} segments, the file says {}", s, shape.name,
                                   built, shape.elementsAmount));
    }
  }
  for (std::size_t l = 0; l < db.levels.size(); ++l) {
    const VorlixLevel& level = db.levels[l];
    // Levels are numbered from 1 in the messages, while rings, shapes and presets keep their
    // numbers from 0.
    const int shown = static_cast<int>(l) + 1;
    if (level.levelPlatformTypeID < 0 || level.levelPlatformTypeID >= static_cast<int>(db.levelPlatformTypes.size())) {
      faults.push_back(fmt::format("level {}: shape {} does not exist", shown, level.levelPlatformTypeID));
      // The segment count below is looked up by this shape number, so the other checks cannot run
      // for this level.
      continue;
    }
    if (level.levelPlatformsData.empty()) faults.push_back(fmt::format("level {}: no rings", shown));
    const int segments = db.levelPlatformTypes[static_cast<std::size_t>(level.levelPlatformTypeID)].elementsAmount;
    for (std::size_t r = 0; r < level.levelPlatformsData.size(); ++r) {
      const auto& bytes = level.levelPlatformsData[r].data;
      if (static_cast<int>(bytes.size()) > segments) {
        faults.push_back(fmt::format("level {} ring {}: {} bytes for {} segments", shown, r, bytes.size(), segments));
      }
      bool safe = static_cast<int>(bytes.size()) < segments;  // segments past the bytes stay as authored: safe
      for (std::uint8_t b : bytes) {
        if (b > 1) faults.push_back(fmt::format("level {} ring {}: byte {} is neither 0 nor 1", shown, r, b));
        // One 0 is enough. With eight segments, "111" already counts as safe through the five
        // segments it leaves out, while "11111111" is reported.
        safe = safe || b == 0;
      }
      if (!safe) faults.push_back(fmt::format("level {} ring {}: no safe segment", shown, r));
    }
    // The first level teaches holding with nothing to fear; the next few stay light.
    if (l == 0 && obstacle_share(level) > 0.0f) faults.push_back("level 1: must have no obstacles");
    // Covers levels 2 to 5 as the messages number them. Three obstacles in ten bytes still pass,
    // four in twelve do not.
    if (l > 0 && l < 5 && obstacle_share(level) > 0.3f) {
      faults.push_back(
          fmt::format("level {}: {:.0f}% obstacles is too hard this early", shown, obstacle_share(level) * 100.0f));
    }
  }
  return faults;
}

}  // namespace pb::tower

// The level file: the shipped levels pass every check, damaged text is reported by line, and the
// database hands out levels with a colour preset.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/host/host.h"
#include "games/tower_smash/level_file.h"
#include "games/tower_smash/templates.h"
#include "games/tower_smash/vorlix_platform.h"
#include "tests/support/test_world.h"

namespace pb::tower {
namespace {

// Parses text that a test expects to be good. Each reported error becomes its own test failure
// with its line number, and the database is returned even then, so the caller goes on with
// whatever was parsed. Init is not called here, so a test that needs the levels' shape pointers
// must call it.
VorlixLevelDatabase parse_ok(std::string_view text) {
  VorlixLevelDatabase db;
  std::vector<LevelFileError> errors;
  EXPECT_TRUE(parse_level_file(text, db, errors));
  for (const auto& e : errors) ADD_FAILURE() << e.line << ": " << e.message;
  return db;
}

TEST(LevelFile, ShippedLevelsPassEveryCheck) {
  test::TestWorld world;
  host::install_systems(world.engine(), true);
  // Registered before the loop below, which instantiates each shape's ring by its template name.
  register_templates(world->registry());
  const auto text = world->resources().load_text("tower_smash/levels");
  ASSERT_TRUE(text.has_value());
  const VorlixLevelDatabase db = parse_ok(*text);
  EXPECT_GE(db.levels.size(), 40u);
  EXPECT_GE(db.levelPlatformTypes.size(), 3u);
  EXPECT_GE(db.levelColorPresets.size(), 8u);
  std::size_t tallest = 0;
  for (const auto& l : db.levels) tallest = std::max(tallest, l.levelPlatformsData.size());
  EXPECT_GE(tallest, 60u);
  // What each shape's template really builds, segment by segment.
  std::vector<int> built;
  world.load("t", [](Engine&) {});
  for (const auto& shape : db.levelPlatformTypes) {
    Object* ring = world->instantiate("tower/" + shape.name);
    const VorlixPlatform* p = ring != nullptr ? ring->get_component<VorlixPlatform>() : nullptr;
    // Counts go in shape order, so built[i] belongs to the shape that a level names by number i. A
    // missing template or ring component gives -1, which no real segment count can equal.
    built.push_back(p != nullptr ? static_cast<int>(p->platformParts.size()) : -1);
  }
  const auto faults = validate_levels(db, built);
  EXPECT_TRUE(faults.empty()) << testing::PrintToString(faults);
}

TEST(LevelFile, DamagedTextIsReportedByLine) {
  struct Case {
    const char* text;
    int line;
    const char* says;
  };
  const std::string head = "shape ring12 12\npreset P ffffff ffffff 000000 000000\n";
  const Case cases[] = {
      {"level 0\n0000x3\n", 4, "one digit per segment"},
      {"level 0\n0120 y2\n", 4, "optionally followed by xN"},
      {"000\n", 3, "before any 'level'"},
      {"level zero\n000\n", 3, "'level SHAPE'"},
      {"level 0\nlevel 0\n000\n", 3, "no rings"},
      {"level 0\n000 x900\n", 4, "past 500 rings"},
      {"preset Q 12345 ffffff 000000 000000\nlevel 0\n0\n", 3, "RRGGBB"},
      {"shape big 65\nlevel 0\n0\n", 3, "1 to 64 segments"},
      {"ring 0000\n", 3, "is not a shape"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    VorlixLevelDatabase db;
    std::vector<LevelFileError> errors;
    EXPECT_FALSE(parse_level_file(head + c.text, db, errors));
    ASSERT_FALSE(errors.empty());
    // Only the first error is compared, so further errors caused by the same damage do not matter.
    EXPECT_EQ(errors[0].line, c.line);
    EXPECT_NE(errors[0].message.find(c.says), std::string::npos) << errors[0].message;
  }
  VorlixLevelDatabase db;
  std::vector<LevelFileError> errors;
  EXPECT_FALSE(parse_level_file("# nothing\n", db, errors));
  // The count is exact, so the comment line itself must add no error.
  EXPECT_EQ(errors.size(), 3u) << "no level, no shape, no preset";
}

TEST(LevelFile, ValidatorNamesEachFault) {
  struct Case {
    const char* levels;
    const char* says;
  };
  // Most rows open with an obstacle-free level because the first level may hold none; without it
  // they would raise a second fault.
  const Case cases[] = {
      {"level 0\n0000\nlevel 0\n0200\n", "byte 2 is neither 0 nor 1"},
      {"level 0\n0000\nlevel 0\n00000\n", "5 bytes for 4 segments"},
      {"level 0\n0000\nlevel 0\n0000\n0000\n0000\n1111\n", "no safe segment"},
      {"level 0\n0000\nlevel 3\n0000\n", "shape 3 does not exist"},
      {"level 0\n0100\n", "level 1: must have no obstacles"},
      {"level 0\n0000\nlevel 0\n1110\n", "too hard this early"},
      {"level 0\n0000\n", "too dark"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levels);
    // The expected message doubles as the switch: only that row gets the dark 202020 as its first
    // preset colour. The string_view makes this compare characters, not pointers.
    const bool dark = std::string_view(c.says) == "too dark";
    const std::string text =
        std::string("shape s 4\npreset P ") + (dark ? "202020" : "ffd180") + " ffd180 000000 000000\n" + c.levels;
    const auto faults = validate_levels(parse_ok(text), {4});
    // Exactly one fault shows that the row breaks no other rule and that the fault is not reported
    // twice.
    ASSERT_EQ(faults.size(), 1u) << testing::PrintToString(faults);
    EXPECT_NE(faults[0].find(c.says), std::string::npos) << faults[0];
  }
  // A ring shorter than its shape leaves the rest as built, which is safe.
  EXPECT_TRUE(validate_levels(
                  parse_ok("shape s 4\npreset P ffd180 ffd180 000000 000000\nlevel 0\n00\nlevel 0\n00 x4\n1\n"), {4})
                  .empty());
  EXPECT_FALSE(validate_levels(parse_ok("shape s 4\npreset P ffd180 ffd180 000000 000000\nlevel 0\n0\n"), {3}).empty())
      << "a template that builds another number of segments";
}

TEST(LevelDatabase, LookUpAndColourPresets) {
  test::TestWorld world;
  VorlixLevelDatabase db = parse_ok(
      "shape s 4\npreset A ff0000 ff0000 000000 000000\npreset B 00ff00 00ff00 000000 000000\nlevel 0\n0\nlevel "
      "0\n0\n");
  // Init turns each level's shape number into a pointer into levelPlatformTypes, but leaves the
  // colour presets null until GetLevel picks one.
  db.Init();
  ASSERT_EQ(db.levels[1].levelPlatformType, &db.levelPlatformTypes[0]);
  EXPECT_EQ(db.GetLevel(2), nullptr);
  EXPECT_EQ(db.GetLevel(-1), nullptr);
  EXPECT_EQ(db.levels[0].levelColorPreset, nullptr) << "a look-up past the end changes nothing";
  EXPECT_EQ(db.levels[1].levelColorPreset, nullptr);
  // The same level object every time, carrying the preset of the latest call; both presets occur.
  bool seen[2] = {false, false};
  // With two presets drawn evenly, 40 calls would miss one of them about once in 2^39 runs.
  for (int i = 0; i < 40; ++i) {
    VorlixLevel* level = db.GetLevel(1);
    ASSERT_EQ(level, &db.levels[1]);
    // Subtracting the start of the preset array turns the pointer into an index, 0 for A and 1 for
    // B.
    seen[level->levelColorPreset - db.levelColorPresets.data()] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1]);
  // Removing B moves nothing, so A keeps its address. Ten calls must then all give A, which fails
  // if the draw still uses the old count of two.
  db.levelColorPresets.pop_back();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(db.GetLevel(0)->levelColorPreset, &db.levelColorPresets[0]);
}

TEST(LevelDatabase, ShapeIdOutsideTheShapesLeavesTheLevelUnplayable) {
  LogCapture log;
  // The parser accepts shape 5 although only shape 0 exists; the number is first resolved in Init,
  // which logs it and leaves the pointer null.
  VorlixLevelDatabase db = parse_ok("shape s 4\npreset A ffd180 ffd180 000000 000000\nlevel 5\n0\n");
  db.Init();
  EXPECT_EQ(db.levels[0].levelPlatformType, nullptr);
  EXPECT_TRUE(log.contains("ring shape 5"));
}

}  // namespace
}  // namespace pb::tower

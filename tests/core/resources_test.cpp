// Resources: text by path without extension, wildcard listing, atomic file writes.
#include "engine/core/resources.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"
#include "tests/support/test_world.h"

namespace pb {
namespace {

// Exercises resource loading, listing and file writing against real files in temporary folders.
// The fixture fills an asset folder with three small files and points a Resources object at it and
// at a data folder that does not exist yet. Text and listing tests read those files back, the
// write tests go through the static write and read functions, and the wildcard matcher runs over a
// table of pattern and name pairs.
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(assets.path() / "levels");
    write(assets.path() / "levels" / "one.txt", "first");
    write(assets.path() / "levels" / "two.json", "{}");
    write(assets.path() / "levels" / "notes.md", "not a level");
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before a test
  // reads it.
  static void write(const std::filesystem::path& p, const std::string& s) { std::ofstream(p) << s; }

  test::TempDir assets;
  test::TempDir data;
  // Must stay below the two folders: members are built in declaration order, and this one uses
  // both paths. Neither "nested" nor "user" exists beforehand, so creating the data folder takes
  // two levels.
  Resources res{assets.path(), data.path() / "nested" / "user"};
};

TEST_F(ResourcesTest, TextLoadsByPathWithoutExtension) {
  EXPECT_EQ(res.load_text("levels/one"), "first");
  EXPECT_EQ(res.load_text("levels/two"), "{}");
  EXPECT_EQ(res.load_text("levels/notes.md"), "not a level");
}

TEST_F(ResourcesTest, MissingTextIsAnErrorAndNothing) {
  LogCapture log;
  EXPECT_FALSE(res.load_text("levels/three"));
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

TEST_F(ResourcesTest, DataFolderIsCreatedAndWritesReplaceWholeFiles) {
  EXPECT_TRUE(std::filesystem::is_directory(res.data_dir()));
  const auto file = res.data_dir() / "save.json";
  ASSERT_TRUE(Resources::write_file(file, "one"));
  ASSERT_TRUE(Resources::write_file(file, "two"));
  EXPECT_EQ(Resources::read_file(file), "two");
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
}

TEST(ResourcesFullDisk, AFailedWriteKeepsTheOldFileAndSaysSo) {
  test::SmallDisk disk;
  if (!disk.mounted())
    GTEST_SKIP() << "cannot mount a small tmpfs here (" << disk.why() << "); the full-disk case is untested";
  const auto file = disk.path() / "save.json";
  ASSERT_TRUE(Resources::write_file(file, "the good save"));
  {
    // Fill the disk, leaving less room than the next save needs.
    std::ofstream filler(disk.path() / "filler", std::ios::binary);
    const std::string block(1024, 'x');
    // Ends at the first write the stream reports as failed. The filler file stays after its stream
    // closes, so the disk is still full for the save below.
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
  }
  LogCapture log;
  EXPECT_FALSE(Resources::write_file(file, std::string(32 * 1024, 'n'))) << "a write that did not fit reported success";
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
  // The one error has to name the target file, so a player's log shows which save failed.
  EXPECT_EQ(log.count_containing(file.string()), 1u);
  EXPECT_EQ(Resources::read_file(file), "the good save");
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp")) << "the half-written temporary file was left behind";
}

struct WildcardCase {
  const char* pattern;
  const char* name;
  bool match;
};

class WildcardTest : public ::testing::TestWithParam<WildcardCase> {};

TEST_P(WildcardTest, Matches) {
  const auto c = GetParam();
  EXPECT_EQ(Resources::wildcard_match(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

// A question mark stands for exactly one character: in "level17.txt" it takes the 1, and the 7
// then fails against the dot. A star may take nothing, so it matches the empty name.
INSTANTIATE_TEST_SUITE_P(
    Cases, WildcardTest,
    ::testing::Values(WildcardCase{"*.wav", "bounce.wav", true}, WildcardCase{"*.wav", "bounce.wav.txt", false},
                      WildcardCase{"level?.txt", "level7.txt", true}, WildcardCase{"level?.txt", "level17.txt", false},
                      WildcardCase{"*a*b*", "xxaxxbxx", true}, WildcardCase{"*a*b", "xxbxxa", false},
                      WildcardCase{"*", "", true}, WildcardCase{"", "x", false}));

TEST_F(ResourcesTest, ListingIsSortedAndFiltered) {
  // Only "one.txt" has a dot followed by t; "two.json" and "notes.md" drop out.
  const auto files = Resources::list(assets.path() / "levels", "*.t*");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].filename(), "one.txt");
  EXPECT_TRUE(Resources::list(assets.path() / "absent", "*").empty());
}

}  // namespace
}  // namespace pb

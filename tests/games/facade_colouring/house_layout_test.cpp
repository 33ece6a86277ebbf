// House files: every shipped level parses and every face is solvable; bad files name the fault.
#include "games/facade_colouring/house_layout.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/resources.h"

namespace pb::facade {
namespace {

// Runs the house parser, the roll rule, the solver and the dead-end check against shipped level
// files and small layouts written inline. Text goes through parse_house, which gives a house or
// fills a list of errors; the faces then go to solve_face, check_face or DeadEndCheck. The
// solver's moves are replayed here cell by cell, so the count of unpainted cells does not rest on
// the solver's own verdict, though the replay shares its roll function. Level files are looked up
// under PLAYBOX_ASSETS_DIR, or under "assets" in the working directory when that is unset.
std::filesystem::path assets_dir() {
  const char* env = std::getenv("PLAYBOX_ASSETS_DIR");
  return env != nullptr ? std::filesystem::path(env) : std::filesystem::path("assets");
}

// Replays moves on a face and returns the cells left unpainted.
int unpainted_after(const FaceGrid& face, const std::vector<Direction>& moves) {
  std::vector<bool> painted(face.cells.size(), false);
  int column = face.start_column;
  int row = face.start_row;
  // The start cell counts as painted before any move. Cells are stored row by row, so on a face 5
  // columns wide (3, 2) is index 2 * 5 + 3 = 13.
  painted[static_cast<std::size_t>(row * face.columns + column)] = true;
  for (Direction d : moves) {
    const Roll to = roll(face, column, row, d);
    EXPECT_TRUE(to.moved) << "a solution never wastes a move against a wall";
    while (column != to.column || row != to.row) {
      // roll gives only the resting cell, so the cells passed on the way are walked one by one.
      // The two comparisons subtract to -1, 0 or 1: from column 1 to column 4 this paints 2, 3 and
      // 4.
      column += (to.column > column) - (to.column < column);
      row += (to.row > row) - (to.row < row);
      painted[static_cast<std::size_t>(row * face.columns + column)] = true;
    }
  }
  int left = 0;
  for (std::size_t i = 0; i < face.cells.size(); ++i) left += face.cells[i] != Cell::Wall && !painted[i] ? 1 : 0;
  return left;
}

// The validator's rules: every face can be painted; the first five levels forgive every move;
// where a later face keeps a dead end, the game's check agrees with the full search everywhere.
TEST(HouseFiles, EveryLevelPassesTheValidator) {
  // The bound is written out here, so a further level file is checked only once this number is
  // raised.
  for (int n = 1; n <= 17; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    char file[32];
    std::snprintf(file, sizeof file, "level%02d.txt", n);
    const auto text = Resources::read_file(assets_dir() / "facade" / file);
    ASSERT_TRUE(text);
    std::vector<LayoutError> errors;
    const auto house = parse_house(*text, file, errors);
    // Listed before the house is asserted, so a file that fails to parse still shows its faults
    // with their lines.
    for (const auto& e : errors) ADD_FAILURE() << file << ":" << e.line << ": " << e.message;
    ASSERT_TRUE(house);
    ASSERT_GE(house->faces.size(), 1u);
    ASSERT_LE(house->faces.size(), 4u);
    for (std::size_t f = 0; f < house->faces.size(); ++f) {
      SCOPED_TRACE("face " + std::to_string(f + 1));
      const FaceReport report = check_face(house->faces[f]);
      // A search that gave up has proved nothing either way, so it is ruled out before the
      // solution is judged.
      ASSERT_FALSE(report.gave_up);
      ASSERT_TRUE(report.solution.solved);
      EXPECT_EQ(unpainted_after(house->faces[f], report.solution.moves), 0) << to_string(report.solution.moves);
      EXPECT_GT(report.positions, 1u);
      for (const auto& moves : report.disagreements) ADD_FAILURE() << "the check is wrong after " << to_string(moves);
      if (n <= 5) {
        for (const auto& d : report.dead_end_entries) ADD_FAILURE() << "a dead end after " << to_string(d.moves);
      }
    }
  }
}

TEST(HouseFiles, TheFirstLevelIsGentle) {
  const auto text = Resources::read_file(assets_dir() / "facade" / "level01.txt");
  ASSERT_TRUE(text);
  std::vector<LayoutError> errors;
  const auto house = parse_house(*text, "level01", errors);
  ASSERT_TRUE(house);
  EXPECT_EQ(house->faces.size(), 1u);
  EXPECT_LE(house->faces[0].paint_cell_count(), 12);
}

// One faulty file and the first error expected for it. Lines count from 1 and include comments and
// "face" headers; 0 stands for a fault of the file as a whole, such as no face or too many.
struct BadHouse {
  const char* what;
  const char* text;
  int line;
  const char* message_part;
};

class BadHouseTest : public ::testing::TestWithParam<BadHouse> {};

TEST_P(BadHouseTest, IsRejectedWithTheLineAndTheReason) {
  const BadHouse c = GetParam();
  std::vector<LayoutError> errors;
  EXPECT_FALSE(parse_house(c.text, c.what, errors));
  // Must stop the test here, since the checks below read errors[0].
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors[0].line, c.line);
  EXPECT_NE(errors[0].message.find(c.message_part), std::string::npos) << errors[0].message;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadHouseTest,
    ::testing::Values(BadHouse{"unknown_char", "face\n####\n#Sx#\n####\n", 3, "'x'"},
                      BadHouse{"open_edge", "face\n####\n#S..\n####\n", 3, "edge"},
                      BadHouse{"ragged_row", "face\n####\n#S.#\n###\n", 4, "characters"},
                      BadHouse{"two_starts", "face\n#####\n#SS.#\n#####\n", 3, "second 'S'"},
                      BadHouse{"no_start", "# a comment\nface\n####\n#..#\n####\n", 2, "no start"},
                      BadHouse{"rows_before_face", "####\n", 1, "follow"}, BadHouse{"empty", "", 0, "no face"},
                      BadHouse{"five_faces",
                               "face\n###\n#S#\n###\nface\n###\n#S#\n###\nface\n###\n#S#\n###\nface\n###\n#S#\n###\n"
                               "face\n###\n#S#\n###\n",
                               0, "1 to 4"},
                      BadHouse{"spawn_mismatch",
                               "face\n###\n#S#\n###\nface\n#####\n#S..#\n#####\nface\n#####\n#..S#\n#####\n", 9,
                               "spawn"}),
    [](const auto& p) { return std::string(p.param.what); });

TEST(Solver, ReportsAFaceThatCannotBePainted) {
  std::vector<LayoutError> errors;
  const auto house = parse_house("face\n#####\n#S..#\n###.#\n#...#\n#.###\n#####\n", "x", errors);
  ASSERT_TRUE(house) << (errors.empty() ? "" : errors[0].message);
  // Right, Down, Left, Down paints it all: (3, 1), (3, 3), (1, 3), then (1, 4).
  EXPECT_TRUE(solve_face(house->faces[0]).solved);
  // The cell under the middle of the bottom corridor needs a stop where no wall stops the roller.
  const auto stuck = parse_house("face\n#####\n#S..#\n#.#.#\n#...#\n##.##\n#####\n", "y", errors);
  ASSERT_TRUE(stuck);
  const Solution s = solve_face(stuck->faces[0]);
  EXPECT_FALSE(s.solved);
  // Unsolved without giving up means the search ran out of positions, which is what proves the
  // face impossible.
  EXPECT_FALSE(s.gave_up);
}

// A yard where the first roll up or down already loses the cells of the far side (the face a
// level once shipped): the check and the search agree on every position, and the validator names
// the fatal rolls with the shortest moves into them.
TEST(DeadEnds, CheckAndSearchAgreeAndTheFatalRollsAreNamed) {
  std::vector<LayoutError> errors;
  const auto house = parse_house("face\n#######\n#..#..#\n#....##\n##.S..#\n#....##\n#.#...#\n#######\n", "x", errors);
  ASSERT_TRUE(house) << (errors.empty() ? "" : errors[0].message);
  const FaceGrid& face = house->faces[0];
  const FaceReport report = check_face(face);
  ASSERT_TRUE(report.solution.solved);
  EXPECT_TRUE(report.disagreements.empty());
  std::vector<std::string> entries;
  for (const DeadEndEntry& d : report.dead_end_entries) entries.push_back(to_string(d.moves));
  // The order is compared too: the single rolls come before those that need a harmless Left first.
  EXPECT_EQ(entries, (std::vector<std::string>{"U", "D", "LU", "LD"}));
  // The entry's cell is where the roller rests before the fatal roll, here the start at (3, 3),
  // while its moves include that roll.
  EXPECT_EQ(report.dead_end_entries[0].column, 3);
  EXPECT_EQ(report.dead_end_entries[0].row, 3);

  const DeadEndCheck check(face);
  const auto cell = [&](int column, int row) { return static_cast<std::size_t>(row * face.columns + column); };
  CellSet painted;
  painted.set(cell(3, 3));
  EXPECT_TRUE(check.can_finish(3, 3, painted)) << "at the start";
  // Up from the start: (3, 2) and (3, 1) painted, resting on (3, 1).
  painted.set(cell(3, 2));
  painted.set(cell(3, 1));
  EXPECT_FALSE(check.can_finish(3, 1, painted));
  CellSet all;
  for (std::size_t i = 0; i < face.cells.size(); ++i) all.set(i);
  EXPECT_TRUE(check.can_finish(3, 1, all)) << "nothing left to paint is never a dead end";
}

TEST(DeadEnds, ACellNoRollReachesIsADeadEndFromTheStart) {
  std::vector<LayoutError> errors;
  // Rolls along row 3 run between columns 1 and 3 without stopping at 2, and (2, 2) is a wall, so
  // nothing enters (2, 4).
  const auto house = parse_house("face\n#####\n#S..#\n#.#.#\n#...#\n##.##\n#####\n", "y", errors);
  ASSERT_TRUE(house);
  const FaceGrid& face = house->faces[0];
  CellSet painted;
  painted.set(static_cast<std::size_t>(face.start_row * face.columns + face.start_column));
  EXPECT_FALSE(DeadEndCheck(face).can_finish(face.start_column, face.start_row, painted));
  // An unsolvable face is no disagreement, as long as the check and the full search both call its
  // positions lost.
  EXPECT_TRUE(check_face(face).disagreements.empty());
}

TEST(Solver, RollStopsBeforeTheWall) {
  std::vector<LayoutError> errors;
  const auto house = parse_house("face\n######\n#S...#\n######\n", "x", errors);
  ASSERT_TRUE(house);
  const Roll r = roll(house->faces[0], 1, 1, Direction::Right);
  // The wall stands in column 5, so the roller rests in column 4; upwards, row 0 is wall and it
  // cannot leave its cell.
  EXPECT_EQ(r.column, 4);
  EXPECT_TRUE(r.moved);
  EXPECT_FALSE(roll(house->faces[0], 1, 1, Direction::Up).moved);
}

}  // namespace
}  // namespace pb::facade

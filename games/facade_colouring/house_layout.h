// Facade houses as data: one text grid per face, parsed, checked and solved by roller moves.
#pragma once

#include <bitset>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pb::facade {

enum class Cell : char { Wall = '#', Paint = '.', Start = 'S' };

// A set of a face's cells by index (row * columns + column); faces hold at most kMaxFaceCells.
inline constexpr int kMaxFaceCells = 256;
using CellSet = std::bitset<kMaxFaceCells>;

struct FaceGrid {
  int columns = 0;
  int rows = 0;
  std::vector<Cell> cells;  // row-major; row 0 is the far edge (world +z), column 0 the left (world -x)
  int start_column = -1;
  int start_row = -1;
  int first_line = 0;  // where the face begins in its file, for messages

  [[nodiscard]] Cell at(int column, int row) const {
    return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(column)];
  }
  [[nodiscard]] bool is_wall(int column, int row) const {
    return column < 0 || row < 0 || column >= columns || row >= rows || at(column, row) == Cell::Wall;
  }
  [[nodiscard]] int paint_cell_count() const;
};

struct HouseLayout {
  std::string name;
  std::vector<FaceGrid> faces;  // 1 to 4
};

struct LayoutError {
  int line;  // 0 when the fault is not on one line
  std::string message;
};

// Reads a house file: '#' comment lines (a '#' followed by a space, or a line starting "# "),
// a line "face" before each face's grid, grid rows of '#' (wall), '.' (cell to paint) and
// 'S' (the roller's start cell, exactly one per face). Every face is closed by walls, so a roller
// can never leave it. Faces 2 to 4 share their start cell's place relative to the face centre,
// since one spawn point serves them all.
[[nodiscard]] std::optional<HouseLayout> parse_house(std::string_view text, std::string name,
                                                     std::vector<LayoutError>& errors);

enum class Direction : char { Up = 'U', Down = 'D', Left = 'L', Right = 'R' };

// Moves that paint every cell of a face, each move rolling until a wall stops the roller; nothing
// when no sequence exists (or the search gives up, which `gave_up` tells apart).
struct Solution {
  std::vector<Direction> moves;
  bool solved = false;
  bool gave_up = false;
};
[[nodiscard]] Solution solve_face(const FaceGrid& face);

// Where a roller starting at (column, row) stops when rolling in `d`, and whether it moved.
struct Roll {
  int column;
  int row;
  bool moved;
};
[[nodiscard]] Roll roll(const FaceGrid& face, int column, int row, Direction d);

[[nodiscard]] std::string to_string(const std::vector<Direction>& moves);

// The cells a roll from (column, row) to where it stops passes over, both ends included.
[[nodiscard]] CellSet rolled_over(const FaceGrid& face, int column, int row, const Roll& to);

// Answers, for a roller resting on a cell of a face with some cells painted, whether the face can
// still be finished, fast enough to ask at every stop. Built once per face from the graph of rolls
// between resting cells: within a group of cells that can all reach one another the roller can pass
// every roll of the group and leave from any of its cells, so only the order in which groups are
// left (each left once, for good) remains to search.
class DeadEndCheck {
 public:
  explicit DeadEndCheck(const FaceGrid& face);

  // False when no sequence of rolls from (column, row) paints every cell not in `painted`; a cell
  // the roller can never rest on counts as no way left.
  [[nodiscard]] bool can_finish(int column, int row, const CellSet& painted) const;

 private:
  struct Exit {
    int to;        // the group it leads into
    CellSet path;  // the cells this roll passes
  };
  struct Group {
    CellSet inside;     // cells passed by the rolls within the group (and its resting cells)
    CellSet reachable;  // every cell any walk from the group can pass
    std::vector<Exit> exits;
  };
  [[nodiscard]] bool search(int group, const CellSet& covered) const;

  int columns_ = 0;
  CellSet goal_;
  std::vector<int> group_of_;  // per cell; -1 for walls and cells never rested on
  std::vector<Group> groups_;
};

// Every position a roller can reach on a face by ordinary moves, and which of them are dead ends:
// the validator's own breadth-first search, independent of DeadEndCheck, so the two can be held
// against each other.
struct Position {
  int cell;
  CellSet painted;
  bool operator==(const Position&) const = default;
};
struct ReachedPosition {
  Position position;
  int parent;  // index of the position it was first reached from (-1 for the start)
  Direction move;
  bool can_finish = false;
};
struct Exploration {
  std::vector<ReachedPosition> positions;  // in breadth-first order, so parents give shortest moves
  bool gave_up = false;
};
[[nodiscard]] Exploration explore_face(const FaceGrid& face);

// The moves from the start to a reached position.
[[nodiscard]] std::vector<Direction> moves_to(const Exploration& e, int index);

// A roll that can leave a face unfinishable: from (column, row) in `move`, first possible after `moves`
// (which end with it).
struct DeadEndEntry {
  int column;
  int row;
  Direction move;
  std::vector<Direction> moves;
};

// What the validator says of one face: a solution, the shortest moves into each dead end (a move
// from a position that can finish into one that cannot), and the positions where DeadEndCheck
// disagrees with the search (there must be none).
struct FaceReport {
  Solution solution;
  std::size_t positions = 0;
  std::vector<DeadEndEntry> dead_end_entries;
  std::vector<std::vector<Direction>> disagreements;
  bool gave_up = false;
};
[[nodiscard]] FaceReport check_face(const FaceGrid& face);

}  // namespace pb::facade

// Facade houses as data: one text grid per face, parsed, checked and solved by roller moves.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pb::facade {

enum class Cell : char { Wall = '#', Paint = '.', Start = 'S' };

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

}  // namespace pb::facade

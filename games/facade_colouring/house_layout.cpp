// House parsing, the closed-face check and a breadth-first solver over (roller cell, painted cells).
#include "games/facade_colouring/house_layout.h"

#include <fmt/format.h>

#include <algorithm>
#include <bitset>
#include <deque>
#include <unordered_map>

namespace pb::facade {

namespace {

constexpr int kMaxCells = 256;
using Painted = std::bitset<kMaxCells>;

std::string_view trim_right(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool finish_face(FaceGrid& face, std::vector<std::string_view>& rows, std::vector<LayoutError>& errors) {
  if (rows.empty()) {
    errors.push_back({face.first_line, "a \"face\" line is followed by no grid"});
    return false;
  }
  face.rows = static_cast<int>(rows.size());
  face.columns = static_cast<int>(rows[0].size());
  bool ok = true;
  for (int r = 0; r < face.rows; ++r) {
    const int line = face.first_line + 1 + r;
    if (static_cast<int>(rows[static_cast<std::size_t>(r)].size()) != face.columns) {
      errors.push_back({line, fmt::format("this row has {} characters; the face's first row has {}",
                                          rows[static_cast<std::size_t>(r)].size(), face.columns)});
      ok = false;
      continue;
    }
    for (int c = 0; c < face.columns; ++c) {
      const char ch = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      if (ch != '#' && ch != '.' && ch != 'S') {
        errors.push_back({line, fmt::format("'{}' in column {} is not a cell: use '#' for a wall, '.' for a cell "
                                            "to paint, 'S' for the roller's start",
                                            ch, c + 1)});
        ok = false;
        face.cells.push_back(Cell::Wall);
        continue;
      }
      face.cells.push_back(static_cast<Cell>(ch));
      if (ch == 'S') {
        if (face.start_column >= 0) {
          errors.push_back({line, "a second 'S': a face has exactly one start cell"});
          ok = false;
        }
        face.start_column = c;
        face.start_row = r;
      }
      const bool border = r == 0 || c == 0 || r == face.rows - 1 || c == face.columns - 1;
      if (border && ch != '#') {
        errors.push_back({line, fmt::format("column {} lies on the face's edge and must be a wall '#', or the "
                                            "roller rolls off the house",
                                            c + 1)});
        ok = false;
      }
    }
  }
  if (ok && face.start_column < 0) {
    errors.push_back({face.first_line, "this face has no start cell 'S'"});
    ok = false;
  }
  if (ok && face.columns * face.rows > kMaxCells) {
    errors.push_back({face.first_line, fmt::format("a face holds at most {} cells", kMaxCells)});
    ok = false;
  }
  rows.clear();
  return ok;
}

struct StateKey {
  int cell;
  Painted painted;
  bool operator==(const StateKey&) const = default;
};

struct StateHash {
  std::size_t operator()(const StateKey& k) const {
    return std::hash<Painted>{}(k.painted) * 31u + static_cast<std::size_t>(k.cell);
  }
};

}  // namespace

int FaceGrid::paint_cell_count() const {
  int n = 0;
  for (Cell c : cells) n += c != Cell::Wall ? 1 : 0;
  return n;
}

std::optional<HouseLayout> parse_house(std::string_view text, std::string name, std::vector<LayoutError>& errors) {
  HouseLayout house;
  house.name = std::move(name);
  const std::size_t errors_before = errors.size();
  std::vector<std::string_view> rows;
  bool in_face = false;
  FaceGrid face;
  int line_number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = trim_right(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++line_number;
    // Blank and comment lines are skipped anywhere; a grid runs until the next "face".
    if (line.empty() || line == "#" || line.starts_with("# ")) continue;
    if (line == "face") {
      if (in_face && finish_face(face, rows, errors)) house.faces.push_back(std::move(face));
      face = FaceGrid{};
      face.first_line = line_number;
      in_face = true;
      continue;
    }
    if (!in_face) {
      errors.push_back({line_number, "grid rows must follow a \"face\" line"});
      continue;
    }
    rows.push_back(line);
  }
  if (in_face && finish_face(face, rows, errors)) house.faces.push_back(std::move(face));

  if (house.faces.empty() && errors.size() == errors_before) errors.push_back({0, "the house has no face"});
  if (house.faces.size() > 4)
    errors.push_back({0, fmt::format("a house has 1 to 4 faces, not {}", house.faces.size())});
  // Faces 2 to 4 are entered from one spawn point: their starts sit at the same place from the centre.
  for (std::size_t i = 2; i < house.faces.size(); ++i) {
    const FaceGrid& a = house.faces[1];
    const FaceGrid& b = house.faces[i];
    const int ax = 2 * a.start_column - (a.columns - 1);
    const int az = 2 * a.start_row - (a.rows - 1);
    const int bx = 2 * b.start_column - (b.columns - 1);
    const int bz = 2 * b.start_row - (b.rows - 1);
    if (ax != bx || az != bz) {
      errors.push_back({b.first_line, fmt::format("face {}'s start is not where face 2's is (seen from the face "
                                                  "centre); rollers of faces 2 to 4 share one spawn point",
                                                  i + 1)});
    }
  }
  if (errors.size() != errors_before) return std::nullopt;
  return house;
}

Roll roll(const FaceGrid& face, int column, int row, Direction d) {
  int dc = 0;
  int dr = 0;
  switch (d) {
    case Direction::Up:
      dr = -1;
      break;
    case Direction::Down:
      dr = 1;
      break;
    case Direction::Left:
      dc = -1;
      break;
    case Direction::Right:
      dc = 1;
      break;
  }
  int c = column;
  int r = row;
  while (!face.is_wall(c + dc, r + dr)) {
    c += dc;
    r += dr;
  }
  return {c, r, c != column || r != row};
}

Solution solve_face(const FaceGrid& face) {
  Solution result;
  Painted goal;
  for (int i = 0; i < face.columns * face.rows; ++i) {
    if (face.cells[static_cast<std::size_t>(i)] != Cell::Wall) goal.set(static_cast<std::size_t>(i));
  }
  const int start = face.start_row * face.columns + face.start_column;
  Painted first;
  first.set(static_cast<std::size_t>(start));
  if (first == goal) {
    result.solved = true;
    return result;
  }

  struct Parent {
    StateKey from;
    Direction move;
  };
  std::unordered_map<StateKey, Parent, StateHash> seen;
  std::deque<StateKey> queue;
  const StateKey origin{start, first};
  seen.emplace(origin, Parent{origin, Direction::Up});
  queue.push_back(origin);
  constexpr std::size_t kStateLimit = 2'000'000;
  constexpr Direction kMoves[] = {Direction::Up, Direction::Right, Direction::Down, Direction::Left};

  while (!queue.empty()) {
    const StateKey state = queue.front();
    queue.pop_front();
    const int column = state.cell % face.columns;
    const int row = state.cell / face.columns;
    for (Direction d : kMoves) {
      const Roll to = roll(face, column, row, d);
      if (!to.moved) continue;
      StateKey next{to.row * face.columns + to.column, state.painted};
      // Paint every cell the roller passes, from where it was to where it stops.
      for (int c = std::min(column, to.column); c <= std::max(column, to.column); ++c) {
        for (int r = std::min(row, to.row); r <= std::max(row, to.row); ++r) {
          next.painted.set(static_cast<std::size_t>(r) * static_cast<std::size_t>(face.columns) +
                           static_cast<std::size_t>(c));
        }
      }
      if (seen.contains(next)) continue;
      seen.emplace(next, Parent{state, d});
      if (next.painted == goal) {
        for (StateKey at = next; !(at == origin);) {
          const Parent& p = seen.at(at);
          result.moves.push_back(p.move);
          at = p.from;
        }
        std::reverse(result.moves.begin(), result.moves.end());
        result.solved = true;
        return result;
      }
      if (seen.size() >= kStateLimit) {
        result.gave_up = true;
        return result;
      }
      queue.push_back(next);
    }
  }
  return result;
}

std::string to_string(const std::vector<Direction>& moves) {
  std::string s;
  for (Direction d : moves) s.push_back(static_cast<char>(d));
  return s;
}

}  // namespace pb::facade

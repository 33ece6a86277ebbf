// House parsing, the closed-face check and a breadth-first solver over (roller cell, painted cells).
#include "games/facade_colouring/house_layout.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <deque>
#include <unordered_map>

namespace pb::facade {

namespace {

// Lines are cut at '\n' alone, so a file with CRLF endings would leave a '\r' on each row; it
// would count as one more character and fail the cell check.
std::string_view trim_right(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Turns the rows gathered since the last "face" line into cells and checks them. Checking goes on
// after an error so that one run reports as many as possible, but a false result means the cells
// may be incomplete and the face must be dropped. `rows` is empty on return either way, ready for
// the next face.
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
      // A row of the wrong length adds no cells, so from here on `cells` no longer matches row *
      // columns + column; `ok` keeps such a grid from being used.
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
        // Skips the edge check as well, so a bad character on the border gives one error, not two.
        continue;
      }
      // The cast relies on Cell's enumerators having the characters '#', '.' and 'S' as their
      // values; the test above lets no other character through.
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
  // Asked only of a grid without errors so far: a row that was skipped or a mistyped character may
  // be where the 'S' was meant to be.
  if (ok && face.start_column < 0) {
    errors.push_back({face.first_line, "this face has no start cell 'S'"});
    ok = false;
  }
  // Cell indices become bit numbers in a CellSet, so the size has to be settled before a solver or
  // DeadEndCheck sees the face.
  if (ok && face.columns * face.rows > kMaxFaceCells) {
    errors.push_back({face.first_line, fmt::format("a face holds at most {} cells", kMaxFaceCells)});
    ok = false;
  }
  rows.clear();
  return ok;
}

// Mixes both halves of a position, since the same cell with different paint is a different
// position. A collision costs only time: the maps still compare whole positions.
struct PositionHash {
  std::size_t operator()(const Position& k) const {
    return std::hash<CellSet>{}(k.painted) * 31u + static_cast<std::size_t>(k.cell);
  }
};

// The order in which rolls are tried. It decides which of several equally short solutions is
// returned, so reordering it changes reported moves but not their number.
constexpr Direction kMoves[] = {Direction::Up, Direction::Right, Direction::Down, Direction::Left};
// Searches stop here rather than exhaust the memory on a face too open to search.
constexpr std::size_t kPositionLimit = 2'000'000;

// The goal of a face: a bit for each cell that is not a wall, the start included. Bits are
// numbered row * columns + column, as everywhere in these searches.
CellSet all_cells(const FaceGrid& face) {
  CellSet goal;
  for (int i = 0; i < face.columns * face.rows; ++i) {
    if (face.cells[static_cast<std::size_t>(i)] != Cell::Wall) goal.set(static_cast<std::size_t>(i));
  }
  return goal;
}

}  // namespace

int FaceGrid::paint_cell_count() const {
  int n = 0;
  for (Cell c : cells) n += c != Cell::Wall ? 1 : 0;
  return n;
}

// Splits the text into faces, each closed by the next "face" line or by the end of the text.
// Errors are appended to what the caller passes in, and success is judged by whether this call
// added any, so a list that already holds errors does not make a good house fail.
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
  // No further "face" line closes the last grid, so it is finished here.
  if (in_face && finish_face(face, rows, errors)) house.faces.push_back(std::move(face));

  // Said only when nothing else was reported; otherwise the house is empty because its faces were
  // rejected, and those errors already say why.
  if (house.faces.empty() && errors.size() == errors_before) errors.push_back({0, "the house has no face"});
  if (house.faces.size() > 4)
    errors.push_back({0, fmt::format("a house has 1 to 4 faces, not {}", house.faces.size())});
  // Faces 2 to 4 are entered from one spawn point: their starts sit at the same place from the centre.
  for (std::size_t i = 2; i < house.faces.size(); ++i) {
    const FaceGrid& a = house.faces[1];
    const FaceGrid& b = house.faces[i];
    // Twice the start's offset from the centre, which stays a whole number for even widths too.
    // Column 1 of 7 gives 2 - 6 = -4 and column 2 of 9 gives 4 - 8 = -4, so both lie two cells
    // left of the centre and match; column 3 of 8 gives -1, half a cell.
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

// Rolls until the next cell is a wall, as the roller cannot stop midway. In a row "#S..#", Right
// from column 1 ends at column 3 with `moved` true, and Left stays at column 1 with `moved` false.
// The closed border that finish_face demands is what ends the loop.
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

// Both ends are included, and min and max make the direction irrelevant. A roll is straight, so
// one of the loops runs once: with 5 columns, going from column 3 to column 1 in row 1 sets bits
// 8, 7 and 6.
CellSet rolled_over(const FaceGrid& face, int column, int row, const Roll& to) {
  CellSet cells;
  for (int c = std::min(column, to.column); c <= std::max(column, to.column); ++c) {
    for (int r = std::min(row, to.row); r <= std::max(row, to.row); ++r)
      cells.set(static_cast<std::size_t>(r) * static_cast<std::size_t>(face.columns) + static_cast<std::size_t>(c));
  }
  return cells;
}

namespace {

// The roller's first position: on the start cell, which is painted already.
Position start_position(const FaceGrid& face) {
  const int start = face.start_row * face.columns + face.start_column;
  CellSet first;
  first.set(static_cast<std::size_t>(start));
  return {start, first};
}

// Where each of the four rolls takes the roller from `state`; not `moved` for a roll that goes
// nowhere (a wall or the edge straight ahead).
struct Step {
  Direction move = Direction::Up;
  bool moved = false;
  Position to{};
};
std::array<Step, 4> steps_from(const FaceGrid& face, const Position& state) {
  std::array<Step, 4> steps{};
  const int column = state.cell % face.columns;
  const int row = state.cell / face.columns;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    steps[i].move = kMoves[i];
    const Roll to = roll(face, column, row, kMoves[i]);
    if (!to.moved) continue;
    steps[i].moved = true;
    // Paint is only added, so the painted set can never shrink along a path.
    steps[i].to = {to.row * face.columns + to.column, state.painted | rolled_over(face, column, row, to)};
  }
  return steps;
}

}  // namespace

// Breadth-first, so the first finished position found has the fewest moves. An unsolved result
// without `gave_up` means the queue ran dry: the face has no solution. The face must have a start
// cell.
Solution solve_face(const FaceGrid& face) {
  Solution result;
  const CellSet goal = all_cells(face);
  const Position origin = start_position(face);
  // A face whose only open cell is the start is solved by no moves at all; the loop below tests
  // only positions reached by a roll.
  if (origin.painted == goal) {
    result.solved = true;
    return result;
  }

  struct Parent {
    Position from;
    Direction move;
  };
  std::unordered_map<Position, Parent, PositionHash> seen;
  std::deque<Position> queue;
  seen.emplace(origin, Parent{origin, Direction::Up});
  queue.push_back(origin);

  while (!queue.empty()) {
    const Position state = queue.front();
    queue.pop_front();
    for (const Step& step : steps_from(face, state)) {
      if (!step.moved) continue;
      const Position& next = step.to;
      if (seen.contains(next)) continue;
      seen.emplace(next, Parent{state, step.move});
      if (next.painted == goal) {
        // Walks the parents back to the start, collecting the moves last first. The origin is its
        // own parent, so the walk has to stop by comparing with it.
        for (Position at = next; !(at == origin);) {
          const Parent& p = seen.at(at);
          result.moves.push_back(p.move);
          at = p.from;
        }
        std::reverse(result.moves.begin(), result.moves.end());
        result.solved = true;
        return result;
      }
      // Tested after the goal, so a solution found on the very last allowed position still counts.
      if (seen.size() >= kPositionLimit) {
        result.gave_up = true;
        return result;
      }
      queue.push_back(next);
    }
  }
  return result;
}

// Visits every reachable position instead of stopping at the first finish, then marks those from
// which a finish can be reached. `positions` doubles as the breadth-first queue, so parents come
// before their children and index 0 is the start.
Exploration explore_face(const FaceGrid& face) {
  Exploration e;
  const CellSet goal = all_cells(face);
  std::unordered_map<Position, int, PositionHash> index;
  std::vector<std::vector<int>> reached_from;  // per position, the positions with a move into it
  e.positions.push_back({start_position(face), -1, Direction::Up});
  index.emplace(e.positions[0].position, 0);
  reached_from.emplace_back();
  for (std::size_t at = 0; at < e.positions.size(); ++at) {
    // A copy, because the push_back below may move the vector's storage while the steps are being
    // followed.
    const Position state = e.positions[at].position;
    for (const Step& step : steps_from(face, state)) {
      if (!step.moved) continue;
      const Position& next = step.to;
      auto [it, fresh] = index.emplace(next, static_cast<int>(e.positions.size()));
      if (fresh) {
        if (e.positions.size() >= kPositionLimit) {
          // Returns before the backward pass, so `can_finish` says nothing about the positions
          // when `gave_up` is set.
          e.gave_up = true;
          return e;
        }
        e.positions.push_back({next, static_cast<int>(at), step.move});
        reached_from.emplace_back();
      }
      // Recorded for positions already known too: the backward pass needs all moves into a
      // position, not just the one that discovered it.
      reached_from[static_cast<std::size_t>(it->second)].push_back(static_cast<int>(at));
    }
  }
  // Backwards from the finished positions: whatever reaches one can finish.
  std::vector<int> work;
  for (std::size_t i = 0; i < e.positions.size(); ++i) {
    if (e.positions[i].position.painted == goal) {
      e.positions[i].can_finish = true;
      work.push_back(static_cast<int>(i));
    }
  }
  while (!work.empty()) {
    const int at = work.back();
    work.pop_back();
    for (int from : reached_from[static_cast<std::size_t>(at)]) {
      ReachedPosition& p = e.positions[static_cast<std::size_t>(from)];
      // Each position enters `work` once at most, which ends the loop even where rolls lead round
      // in circles.
      if (p.can_finish) continue;
      p.can_finish = true;
      work.push_back(from);
    }
  }
  return e;
}

std::vector<Direction> moves_to(const Exploration& e, int index) {
  std::vector<Direction> moves;
  for (int at = index; at > 0; at = e.positions[static_cast<std::size_t>(at)].parent)
    moves.push_back(e.positions[static_cast<std::size_t>(at)].move);
  std::reverse(moves.begin(), moves.end());
  return moves;
}

// Runs the exhaustive exploration against the quicker DeadEndCheck, keeping the moves to at most
// eight positions where they differ, and collects rolls that lose the face.
FaceReport check_face(const FaceGrid& face) {
  FaceReport report;
  report.solution = solve_face(face);
  const Exploration e = explore_face(face);
  report.gave_up = e.gave_up || report.solution.gave_up;
  report.positions = e.positions.size();
  const DeadEndCheck check(face);
  for (std::size_t i = 0; i < e.positions.size(); ++i) {
    const ReachedPosition& p = e.positions[i];
    const int column = p.position.cell % face.columns;
    const int row = p.position.cell / face.columns;
    if (check.can_finish(column, row, p.position.painted) != p.can_finish && report.disagreements.size() < 8)
      report.disagreements.push_back(moves_to(e, static_cast<int>(i)));
    if (p.can_finish || p.parent < 0) continue;
    const ReachedPosition& before = e.positions[static_cast<std::size_t>(p.parent)];
    // With a parent already lost, the mistake was made earlier; only the step from finishable to
    // not finishable is an entry.
    if (!before.can_finish) continue;
    // One entry per fatal roll (where from, which way): breadth-first, the first found is the shortest.
    const DeadEndEntry entry{before.position.cell % face.columns, before.position.cell / face.columns, p.move, {}};
    const bool known = std::any_of(
        report.dead_end_entries.begin(), report.dead_end_entries.end(),
        [&](const DeadEndEntry& d) { return d.column == entry.column && d.row == entry.row && d.move == entry.move; });
    if (!known) {
      report.dead_end_entries.push_back(entry);
      report.dead_end_entries.back().moves = moves_to(e, static_cast<int>(i));
    }
  }
  return report;
}

// Groups the cells between which the roller can go back and forth. Within a group it can make
// every roll and return, so all their paint can be had; leaving a group is final. In a 5 by 3 face
// with middle row "#S..#", cells 6 and 8 form group 0, and cell 7, where no roll ends, is group 1
// with two exits into group 0.
DeadEndCheck::DeadEndCheck(const FaceGrid& face) : columns_(face.columns), goal_(all_cells(face)) {
  const int n = face.columns * face.rows;
  struct Edge {
    int to;
    CellSet path;
  };
  std::vector<std::vector<Edge>> edges(static_cast<std::size_t>(n));
  for (int cell = 0; cell < n; ++cell) {
    if (face.cells[static_cast<std::size_t>(cell)] == Cell::Wall) continue;
    const int column = cell % face.columns;
    const int row = cell / face.columns;
    for (Direction d : kMoves) {
      const Roll to = roll(face, column, row, d);
      if (to.moved)
        edges[static_cast<std::size_t>(cell)].push_back(
            {to.row * face.columns + to.column, rolled_over(face, column, row, to)});
    }
  }

  // Tarjan's strongly connected components, without recursion; groups come out sinks first.
  group_of_.assign(static_cast<std::size_t>(n), -1);
  std::vector<int> order(static_cast<std::size_t>(n), -1);
  std::vector<int> low(static_cast<std::size_t>(n), 0);
  std::vector<bool> on_stack(static_cast<std::size_t>(n), false);
  std::vector<int> stack;
  std::vector<std::pair<int, std::size_t>> call;  // cell, next edge to look at
  int counter = 0;
  for (int root = 0; root < n; ++root) {
    if (face.cells[static_cast<std::size_t>(root)] == Cell::Wall || order[static_cast<std::size_t>(root)] >= 0)
      continue;
    call.emplace_back(root, 0);
    while (!call.empty()) {
      auto& [v, next] = call.back();
      const auto vi = static_cast<std::size_t>(v);
      if (next == 0 && order[vi] < 0) {
        order[vi] = low[vi] = counter++;
        stack.push_back(v);
        on_stack[vi] = true;
      }
      if (next < edges[vi].size()) {
        // `next` advances before the emplace_back below, which may move `call` and leave `v` and
        // `next` dangling; the `continue` then fetches them afresh.
        const int w = edges[vi][next++].to;
        const auto wi = static_cast<std::size_t>(w);
        if (order[wi] < 0) {
          call.emplace_back(w, 0);
        } else if (on_stack[wi]) {
          // Only cells still on the stack count. One that has left it belongs to a closed group
          // that cannot lead back here, and using its number would merge the two.
          low[vi] = std::min(low[vi], order[wi]);
        }
        continue;
      }
      // No cell found from v leads to an earlier one still on the stack, so v and everything above
      // it there make up one group.
      if (low[vi] == order[vi]) {
        const int g = static_cast<int>(groups_.size());
        groups_.emplace_back();
        for (int w = -1; w != v;) {
          w = stack.back();
          stack.pop_back();
          on_stack[static_cast<std::size_t>(w)] = false;
          group_of_[static_cast<std::size_t>(w)] = g;
          groups_.back().inside.set(static_cast<std::size_t>(w));
        }
      }
      // Copied because pop_back destroys the entry that `v` refers to.
      const int done = v;
      call.pop_back();
      if (!call.empty()) {
        const auto parent = static_cast<std::size_t>(call.back().first);
        low[parent] = std::min(low[parent], low[static_cast<std::size_t>(done)]);
      }
    }
  }

  for (int cell = 0; cell < n; ++cell) {
    const int g = group_of_[static_cast<std::size_t>(cell)];
    if (g < 0) continue;
    Group& group = groups_[static_cast<std::size_t>(g)];
    for (const Edge& e : edges[static_cast<std::size_t>(cell)]) {
      const int to = group_of_[static_cast<std::size_t>(e.to)];
      if (to == g) {
        // `inside` thus holds cells merely rolled over as well as the group's own: in the example
        // above, cell 7 is painted inside group 0 though it belongs to group 1.
        group.inside |= e.path;
      } else {
        group.exits.push_back({to, e.path});
      }
    }
  }
  // Sinks came first, so every exit leads to a group whose reach is already known.
  for (Group& group : groups_) {
    group.reachable = group.inside;
    for (const Exit& x : group.exits) group.reachable |= x.path | groups_[static_cast<std::size_t>(x.to)].reachable;
  }
}

// Takes all the paint of the group, then tries its exits one by one. Exits lead only to groups
// with lower numbers, so the recursion ends.
bool DeadEndCheck::search(int group, const CellSet& covered) const {
  const Group& g = groups_[static_cast<std::size_t>(group)];
  const CellSet here = covered | g.inside;
  if ((here & goal_) == goal_) return true;
  // `reachable` joins the paint of all exits although the roller can take only one, so falling
  // short proves a dead end, while passing proves nothing yet.
  if (((here | g.reachable) & goal_) != goal_) return false;
  for (const Exit& x : g.exits) {
    if (search(x.to, here | x.path)) return true;
  }
  return false;
}

// Answers for any paint, not just paint reachable from the start. A finished face is true wherever
// the roller is, as that test comes before the position is looked at.
bool DeadEndCheck::can_finish(int column, int row, const CellSet& painted) const {
  if ((painted & goal_) == goal_) return true;
  const std::size_t cell =
      static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column);
  // Walls kept the group -1 from the constructor, so a roller reported on one cannot finish.
  if (column < 0 || row < 0 || cell >= group_of_.size() || group_of_[cell] < 0) return false;
  CellSet covered = painted;
  // The cell under the roller counts as painted even if the caller has not marked it yet.
  covered.set(cell);
  return search(group_of_[cell], covered);
}

// One character per move, taken straight from the Direction's value; no moves give an empty
// string.
std::string to_string(const std::vector<Direction>& moves) {
  std::string s;
  for (Direction d : moves) s.push_back(static_cast<char>(d));
  return s;
}

}  // namespace pb::facade

// facade_solve [--no-dead-ends] FILE...: checks facade house files; prints, for each face, moves that
// paint it and the shortest moves into each dead end, and proves that the game's dead-end check
// agrees with a full search on every position the roller can reach. With --no-dead-ends a face with
// any dead end fails (the first levels must forgive every move).
#include <cstdio>
#include <cstring>

#include "engine/core/resources.h"
#include "games/facade_colouring/house_layout.h"

int main(int argc, char** argv) {
  bool no_dead_ends = false;
  int first_file = 1;
  if (argc > 1 && std::strcmp(argv[1], "--no-dead-ends") == 0) {
    no_dead_ends = true;
    first_file = 2;
  }
  if (argc <= first_file) {
    std::fprintf(stderr, "usage: facade_solve [--no-dead-ends] HOUSE_FILE...\n");
    return 2;
  }
  int status = 0;
  for (int i = first_file; i < argc; ++i) {
    const char* file = argv[i];
    const auto text = pb::Resources::read_file(file);
    if (!text) {
      std::fprintf(stderr, "%s: cannot be read\n", file);
      status = 1;
      continue;
    }
    std::vector<pb::facade::LayoutError> errors;
    const auto house = pb::facade::parse_house(*text, file, errors);
    for (const auto& e : errors) std::fprintf(stderr, "%s:%d: %s\n", file, e.line, e.message.c_str());
    if (!house) {
      status = 1;
      continue;
    }
    for (std::size_t f = 0; f < house->faces.size(); ++f) {
      const pb::facade::FaceGrid& face = house->faces[f];
      const pb::facade::FaceReport report = pb::facade::check_face(face);
      if (report.gave_up) {
        std::fprintf(stderr, "%s:%d: face %zu is too open to search\n", file, face.first_line, f + 1);
        status = 1;
        continue;
      }
      if (!report.solution.solved) {
        std::fprintf(stderr, "%s:%d: face %zu cannot be painted by roller moves\n", file, face.first_line, f + 1);
        status = 1;
        continue;
      }
      std::printf("%s face %zu (%d cells, %zu positions): %s\n", file, f + 1, face.paint_cell_count(), report.positions,
                  pb::facade::to_string(report.solution.moves).c_str());
      for (const auto& d : report.dead_end_entries) {
        std::printf("  dead end: %c from column %d row %d, shortest %s\n", static_cast<char>(d.move), d.column + 1,
                    d.row + 1, pb::facade::to_string(d.moves).c_str());
      }
      for (const auto& moves : report.disagreements) {
        std::fprintf(stderr, "%s:%d: face %zu: the game's dead-end check is wrong after %s\n", file, face.first_line,
                     f + 1, pb::facade::to_string(moves).c_str());
        status = 1;
      }
      if (no_dead_ends && !report.dead_end_entries.empty()) {
        std::fprintf(stderr, "%s:%d: face %zu has %zu dead ends\n", file, face.first_line, f + 1,
                     report.dead_end_entries.size());
        status = 1;
      }
    }
  }
  return status;
}

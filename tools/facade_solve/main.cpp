// facade_solve FILE...: checks facade house files and prints a move sequence that paints each face.
#include <cstdio>

#include "engine/core/resources.h"
#include "games/facade_colouring/house_layout.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: facade_solve HOUSE_FILE...\n");
    return 2;
  }
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    const auto text = pb::Resources::read_file(argv[i]);
    if (!text) {
      status = 1;
      continue;
    }
    std::vector<pb::facade::LayoutError> errors;
    const auto house = pb::facade::parse_house(*text, argv[i], errors);
    for (const auto& e : errors) std::fprintf(stderr, "%s:%d: %s\n", argv[i], e.line, e.message.c_str());
    if (!house) {
      status = 1;
      continue;
    }
    for (std::size_t f = 0; f < house->faces.size(); ++f) {
      const auto solution = pb::facade::solve_face(house->faces[f]);
      if (!solution.solved) {
        std::fprintf(stderr, "%s:%d: face %zu cannot be painted by roller moves%s\n", argv[i],
                     house->faces[f].first_line, f + 1, solution.gave_up ? " (search gave up)" : "");
        status = 1;
        continue;
      }
      std::printf("%s face %zu (%d cells): %s\n", argv[i], f + 1, house->faces[f].paint_cell_count(),
                  pb::facade::to_string(solution.moves).c_str());
    }
  }
  return status;
}

// House and level files of the facade game: any text gives a checked house or errors naming
// lines, and every accepted face holds together.
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "games/facade_colouring/house_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pb::facade;
  pb::fuzz::quiet();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<LayoutError> errors;
  const auto house = parse_house(text, "fuzz.txt", errors);
  if (!house) {
    pb::fuzz::require(!errors.empty(), "a house refused without an error");
    return 0;
  }
  pb::fuzz::require(!house->faces.empty() && house->faces.size() <= 4, "a house with no faces or more than four");
  for (const FaceGrid& face : house->faces) {
    pb::fuzz::require(face.cells.size() == static_cast<std::size_t>(face.columns) * static_cast<std::size_t>(face.rows),
                      "a face whose cells do not fill its grid");
    pb::fuzz::require(
        face.start_column >= 0 && face.start_column < face.columns && face.start_row >= 0 && face.start_row < face.rows,
        "a face whose start lies outside it");
    pb::fuzz::require(face.at(face.start_column, face.start_row) == Cell::Start, "a face whose start is not its S");
    // The solver's search grows fast with the face; small faces are where it can be taken to the end.
    if (face.cells.size() <= 64) (void)solve_face(face);
  }
  return 0;
}

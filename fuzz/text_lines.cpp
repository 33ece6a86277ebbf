// Authored lists split into lines: never an empty or blank entry, never a line break inside one,
// and every entry is a piece of the text in order.
#include <cstdint>
#include <string_view>

#include "engine/core/text.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pb::fuzz::quiet();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const char* previous_end = text.data();
  for (const std::string_view line : pb::split_lines(text)) {
    pb::fuzz::require(line.find_first_not_of(" \t") != std::string_view::npos, "a blank entry");
    pb::fuzz::require(line.find('\n') == std::string_view::npos, "an entry holding a line feed");
    pb::fuzz::require(line.back() != '\r', "an entry ending in a carriage return");
    pb::fuzz::require(line.data() >= previous_end && line.data() + line.size() <= text.data() + text.size(),
                      "an entry outside the text or out of order");
    previous_end = line.data() + line.size();
  }
  return 0;
}

// The name list: any text splits into names that are never empty and never hold a line break, and
// the content check never passes a list the split would show an empty name from.
#include "games/arena_brawl/name_list.h"

#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pb::arena;
  pb::fuzz::quiet();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto names = split_names(text);
  for (const std::string& n : names) {
    pb::fuzz::require(!n.empty(), "an empty name");
    pb::fuzz::require(n.find('\n') == std::string::npos, "a name holding a line feed");
    pb::fuzz::require(n.back() != '\r', "a name ending in a carriage return");
  }
  const auto errors = validate_names(text, 1);
  if (errors.empty()) pb::fuzz::require(!names.empty(), "a list accepted with no names");
  for (const NameListError& e : errors) pb::fuzz::require(!e.message.empty(), "an error without a message");
  return 0;
}

// The slide race's name list: split at line feeds only, every byte kept, one name more than feeds.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "games/slide_race/get_name_on_created.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pb::fuzz::quiet();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto names = pb::slide::GetNameOnCreated::split_lines(text);
  const auto feeds = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  pb::fuzz::require(names.size() == feeds + 1, "one name more than line feeds");
  std::string joined;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) joined += '\n';
    joined += names[i];
  }
  pb::fuzz::require(joined == text, "the names joined by line feeds give the list back");
  return 0;
}

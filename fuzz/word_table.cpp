// Word tables (the per-language "key=value" text): any text gives a table, never a crash.
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "services/vorlix_multilanguage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pb::fuzz::quiet();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto words = pb::services::VorlixMultilanguage::parse_words(text, "fuzz.txt");
  for (const auto& [key, value] : words) {
    pb::fuzz::require(key.find_first_of("\r\n") == std::string::npos, "a key spans lines");
    pb::fuzz::require(value.find_first_of("\r\n") == std::string::npos, "a value spans lines");
  }
  return 0;
}

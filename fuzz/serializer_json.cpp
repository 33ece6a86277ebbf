// The serializer's JSON encoding: any bytes decode to a tree or to one error, never a crash.
#include <cstdint>
#include <string_view>

#include "fuzz/serializer_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pb::fuzz::exercise(std::string_view(reinterpret_cast<const char*>(data), size), pb::services::SerializeType::Json);
  return 0;
}

// Input scripts: parsing any text gives the commands or one error naming a line, never a crash,
// and what is accepted can be played.
#include "engine/host/input_script.h"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pb::fuzz::quiet();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = pb::host::parse_input_script(text);
  if (const auto* error = std::get_if<pb::host::ScriptError>(&parsed)) {
    pb::fuzz::require(error->line >= 1, "an error that names no line");
    pb::fuzz::require(!error->message.empty(), "an error without a message");
    pb::fuzz::require(error->message.size() < 400, "an error too long to read");
    return 0;
  }
  for (const auto& c : std::get<std::vector<pb::host::ScriptCommand>>(parsed)) {
    pb::fuzz::require(std::isfinite(c.position.x) && std::isfinite(c.position.y), "a point that is not finite");
    pb::fuzz::require(c.seconds >= 0.0 && c.seconds * 60.0 < 2147483647.0, "a time whose frames overflow a count");
    pb::fuzz::require(c.frames >= 0, "a negative frame count");
  }
  return 0;
}

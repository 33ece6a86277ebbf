// The command line: the input is the arguments, separated by NUL bytes.
#include "engine/host/command_line.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pb::fuzz::quiet();
  // The program name takes slot 0, as in a real argv, and counts towards the 32 that end the loop.
  std::vector<std::string> args{"playbox"};
  std::string current;
  for (std::size_t i = 0; i < size && args.size() < 32; ++i) {
    // Two NULs in a row give an empty argument: a, NUL, NUL, b becomes "a", "", "b".
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  // Text after the last NUL still counts. When the cap ended the loop, current was just cleared,
  // so the total stays within 32.
  if (!current.empty()) args.push_back(current);
  std::vector<const char*> argv;
  argv.reserve(args.size());
  // These pointers borrow from args, which must not change until parsing is done.
  for (const auto& a : args) argv.push_back(a.c_str());

  const auto parsed = pb::host::parse_command_line(static_cast<int>(argv.size()), argv.data());
  if (const int* code = std::get_if<int>(&parsed)) {
    pb::fuzz::require(*code == 0 || *code == 2, "an exit status other than 0 or 2");
    return 0;
  }
  const auto& o = std::get<pb::host::Options>(parsed);
  pb::fuzz::require(!o.frames || *o.frames > 0, "--frames accepted a count below 1");
  pb::fuzz::require(!o.fps || (std::isfinite(*o.fps) && *o.fps >= 1.0 && *o.fps <= 1000.0), "--fps out of range");
  // Without --fps the product uses 60, so the longest time accepted is about 35.8 million seconds.
  pb::fuzz::require(!o.seconds || (std::isfinite(*o.seconds) && *o.seconds > 0.0 &&
                                   *o.seconds * o.fps.value_or(60.0) <= 2147483647.0),
                    "--seconds accepted a time whose frames do not fit the counter");
  pb::fuzz::require(o.width >= 64 && o.height >= 64 && o.width <= 8192 && o.height <= 8192,
                    "--size accepted a size out of range");
  return 0;
}

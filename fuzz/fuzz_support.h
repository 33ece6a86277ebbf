// What every fuzz target shares: a quiet log (a parser of bad input logs on almost every run) and
// a way to stop on a broken promise with the input's own words.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/core/log.h"

namespace pb::fuzz {

// Call at the top of LLVMFuzzerTestOneInput; silences the log once.
inline void quiet() {
  static const bool once = [] {
    Log::set_echo(false);
    return true;
  }();
  (void)once;
}

// A property the parser promises does not hold for this input: reported like a crash.
[[noreturn]] inline void broken(std::string_view what) {
  std::fprintf(stderr, "fuzz: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

inline void require(bool holds, std::string_view what) {
  if (!holds) broken(what);
}

}  // namespace pb::fuzz

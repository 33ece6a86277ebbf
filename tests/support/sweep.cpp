/*
 * Turns the end of a play into text and reads a sweep's seed count from the environment.
 */
#include "tests/support/sweep.h"

#include <algorithm>
#include <cstdlib>

namespace pb::test {

const char* name_of(PlayEnd end) {
  switch (end) {
    case PlayEnd::Won:
      return "won";
    case PlayEnd::Lost:
      return "lost";
    case PlayEnd::Home:
      return "home";
    case PlayEnd::Running:
      break;
  }
  return "RUNNING";
}

int sweep_seeds(const char* variable) {
  const char* n = std::getenv(variable);
  // Text without a number parses as 0 and is raised to 1.
  return n != nullptr ? std::max(1, std::atoi(n)) : 0;
}

}  // namespace pb::test

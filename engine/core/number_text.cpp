// Floating-point text: from_chars where the C++ library has it for floats, else strtod held to its rules.
#include "engine/core/number_text.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace pb {

namespace {
bool starts_number(char c) {
  return (c >= '0' && c <= '9') || c == '.' || c == 'i' || c == 'I' || c == 'n' || c == 'N';
}

template <class T>
std::from_chars_result by_c_library(const char* first, const char* last, T& out) {
  // strtod would also take leading blanks, a plus sign and hexadecimal; from_chars takes none.
  const char* p = first;
  if (p != last && *p == '-') ++p;
  if (p == last || !starts_number(*p)) return {first, std::errc::invalid_argument};
  if (last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    out = first == p ? T(0) : -T(0);  // from_chars reads the "0" and stops at the x
    return {p + 1, std::errc()};
  }
  // strtod needs a terminated string. The program never changes the C locale, so its decimal
  // point is the dot.
  const std::string text(first, last);
  char* end = nullptr;
  errno = 0;
  T value{};
  if constexpr (sizeof(T) == sizeof(float)) {
    value = std::strtof(text.c_str(), &end);
  } else {
    value = std::strtod(text.c_str(), &end);
  }
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
  out = value;
  return {stop, std::errc()};
}
}  // namespace

namespace detail {
std::from_chars_result read_float_by_c_library(const char* first, const char* last, double& out) {
  return by_c_library(first, last, out);
}
std::from_chars_result read_float_by_c_library(const char* first, const char* last, float& out) {
  return by_c_library(first, last, out);
}
}  // namespace detail

#if defined(__cpp_lib_to_chars)
std::from_chars_result read_float(const char* first, const char* last, double& out) {
  return std::from_chars(first, last, out);
}
std::from_chars_result read_float(const char* first, const char* last, float& out) {
  return std::from_chars(first, last, out);
}
#else
std::from_chars_result read_float(const char* first, const char* last, double& out) {
  return detail::read_float_by_c_library(first, last, out);
}
std::from_chars_result read_float(const char* first, const char* last, float& out) {
  return detail::read_float_by_c_library(first, last, out);
}
#endif

}  // namespace pb

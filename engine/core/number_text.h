// Floating-point numbers read from text alike on every C++ library the project builds with.
#pragma once

#include <charconv>

namespace pb {

// std::from_chars(first, last, out) in its general format: an optional minus, digits with an
// optional point and exponent, or inf / nan; no blanks, no plus sign, no hexadecimal. `out` is
// left alone unless a number was read and fits.
std::from_chars_result read_float(const char* first, const char* last, double& out);
std::from_chars_result read_float(const char* first, const char* last, float& out);

namespace detail {
// The same through the C library's strtod / strtof, for a C++ library without floating-point
// from_chars (the browser build's). Always built, so the native tests hold it to from_chars.
std::from_chars_result read_float_by_c_library(const char* first, const char* last, double& out);
std::from_chars_result read_float_by_c_library(const char* first, const char* last, float& out);
}  // namespace detail

}  // namespace pb

// FNV-1a over the bytes of what decides a picture: equal signatures, the same picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace pb::gfx {

struct Signature {
  std::uint64_t h = 1469598103934665603ull;
  void add(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  template <class T>
  requires(!std::is_pointer_v<T>) void add(const T& value) { add(&value, sizeof value); }
  // Which object, not what it holds.
  void add(const void* identity) {
    const auto bits = reinterpret_cast<std::uintptr_t>(identity);
    add(&bits, sizeof bits);
  }
};

}  // namespace pb::gfx

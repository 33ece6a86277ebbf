// One value of each type, made (default-constructed) on first use and ended with the set: what an
// engine or its resources keep for a module without the module being known to them.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace pb {

namespace detail {
std::size_t next_cache_slot();
template <class T>
std::size_t cache_slot() {
  static const std::size_t slot = next_cache_slot();
  return slot;
}
}  // namespace detail

class CacheSet {
 public:
  template <class T>
  T& get() {
    const std::size_t slot = detail::cache_slot<T>();
    if (slots_.size() <= slot) slots_.resize(slot + 1);
    if (!slots_[slot]) slots_[slot] = std::make_unique<Of<T>>();
    return static_cast<Of<T>&>(*slots_[slot]).value;
  }
  // nullptr when none has been made yet.
  template <class T>
  [[nodiscard]] T* find() const {
    const std::size_t slot = detail::cache_slot<T>();
    if (slot >= slots_.size() || !slots_[slot]) return nullptr;
    return &static_cast<Of<T>&>(*slots_[slot]).value;
  }
  void clear() { slots_.clear(); }

 private:
  struct Slot {
    virtual ~Slot() = default;
  };
  template <class T>
  struct Of final : Slot {
    T value;
  };
  std::vector<std::unique_ptr<Slot>> slots_;
};

}  // namespace pb

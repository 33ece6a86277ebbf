// The enabled components of one kind, kept as they turn on and off so the renderer never searches.
#pragma once

#include <cstdint>
#include <vector>

namespace pb::gfx {

// Membership is tracked by the slot each member keeps; removal swaps the last member into the gap,
// so the order is not creation order (the renderer sorts what needs an order).
template <class T>
class ComponentList {
 public:
  static std::vector<T*>& members() {
    static std::vector<T*> list;
    return list;
  }
  static void add(T* item, int& slot) {
    if (slot >= 0) return;
    auto& list = members();
    slot = static_cast<int>(list.size());
    list.push_back(item);
  }
  static void remove(int& slot) {
    if (slot < 0) return;
    auto& list = members();
    T* last = list.back();
    list[static_cast<std::size_t>(slot)] = last;
    last->list_slot_ = slot;
    list.pop_back();
    slot = -1;
  }
};

}  // namespace pb::gfx

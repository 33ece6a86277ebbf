// The enabled components of one kind for each engine, kept as they turn on and off so the renderer
// never searches and never sees another engine's objects.
#pragma once

#include <cstdint>
#include <vector>

namespace pb {
class Engine;
}

namespace pb::gfx {

// Where a member sits: its engine's list and its index there (-1: not a member).
struct ListSlot {
  const Engine* engine = nullptr;
  int index = -1;
};

// Each engine has its own list, made when its first member turns on and dropped with its last.
// Removal swaps the last member into the gap, so the order is not creation order (the renderer
// sorts what needs an order). T keeps a ListSlot named list_slot_ and befriends this class.
template <class T>
class ComponentList {
 public:
  // The enabled members of `engine` (an empty list for an engine with none).
  static const std::vector<T*>& members(const Engine* engine) {
    if (Bucket* b = find(engine)) return b->items;
    static const std::vector<T*> none;
    return none;
  }
  static void add(T* item, ListSlot& slot) {
    if (slot.index >= 0) return;
    const Engine* engine = item->object().engine();
    Bucket* b = find(engine);
    if (!b) b = &buckets().emplace_back(Bucket{engine, {}});
    slot.engine = engine;
    slot.index = static_cast<int>(b->items.size());
    b->items.push_back(item);
  }
  static void remove(ListSlot& slot) {
    if (slot.index < 0) return;
    Bucket* b = find(slot.engine);
    auto& list = b->items;
    T* last = list.back();
    list[static_cast<std::size_t>(slot.index)] = last;
    last->list_slot_.index = slot.index;
    list.pop_back();
    slot = {};
    if (list.empty()) {
      auto& all = buckets();
      if (b != &all.back()) *b = std::move(all.back());
      all.pop_back();
    }
  }

 private:
  struct Bucket {
    const Engine* engine;
    std::vector<T*> items;
  };
  static std::vector<Bucket>& buckets() {
    static std::vector<Bucket> all;
    return all;
  }
  static Bucket* find(const Engine* engine) {
    for (Bucket& b : buckets()) {
      if (b.engine == engine) return &b;
    }
    return nullptr;
  }
};

}  // namespace pb::gfx

// The enabled components of one kind, kept by each engine as they turn on and off, so the renderer
// never searches and never sees another engine's objects.
#pragma once

#include <vector>

#include "engine/core/engine.h"

namespace pb::gfx {

// Where a member sits: the list of its engine and its index there (-1: not a member).
struct ListSlot {
  void* list = nullptr;
  int index = -1;
};

// One per engine and kind, held in the engine's cache. Removal swaps the last member into the gap,
// so the order is not creation order (the renderer sorts what needs an order). T keeps a ListSlot
// named list_slot_ and befriends this class.
template <class T>
class ComponentList {
 public:
  // The enabled members of `engine` (an empty list for an engine with none).
  static const std::vector<T*>& members(const Engine* engine) {
    static const std::vector<T*> none;
    const ComponentList* list = engine != nullptr ? engine->find_cache<ComponentList>() : nullptr;
    return list != nullptr ? list->items_ : none;
  }
  static void add(T* item, ListSlot& slot) {
    Engine* engine = item->object().engine();
    if (slot.index >= 0 || engine == nullptr) return;
    auto& list = engine->cache<ComponentList>();
    slot.list = &list;
    slot.index = static_cast<int>(list.items_.size());
    list.items_.push_back(item);
  }
  static void remove(ListSlot& slot) {
    if (slot.index < 0) return;
    auto& items = static_cast<ComponentList*>(slot.list)->items_;
    T* last = items.back();
    items[static_cast<std::size_t>(slot.index)] = last;
    last->list_slot_.index = slot.index;
    items.pop_back();
    slot = {};
  }

 private:
  std::vector<T*> items_;
};

}  // namespace pb::gfx

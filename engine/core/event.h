// Multicast event: callbacks called in subscription order, safe to change while it is being raised.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace pb {

using EventToken = std::uint64_t;

template <class... Args>
class Event {
 public:
  // The token is what unsubscribe takes; tokens are never reused.
  template <class F>
  EventToken subscribe(F&& fn) {
    slots_.push_back(
        std::make_unique<Slot>(Slot{next_token_, std::function<void(Args...)>(std::forward<F>(fn)), true}));
    return next_token_++;
  }

  // Unsubscribing during a raise means the callback is not called later in that raise.
  void unsubscribe(EventToken token) {
    for (auto& slot : slots_) {
      if (slot->token == token && slot->live) {
        slot->live = false;
        dead_ = true;
      }
    }
    if (raising_ == 0) compact();
  }

  // Callbacks subscribed during a raise are first called by the next raise.
  void raise(Args... args) {
    ++raising_;
    const std::size_t count = slots_.size();
    for (std::size_t i = 0; i < count; ++i) {
      Slot* slot = slots_[i].get();  // slots are boxed, so a subscribe during the call cannot move this one
      if (slot->live) slot->fn(args...);
    }
    if (--raising_ == 0) compact();
  }

  void clear() {
    for (auto& slot : slots_) slot->live = false;
    dead_ = true;
    if (raising_ == 0) compact();
  }

  [[nodiscard]] std::size_t subscriber_count() const {
    std::size_t n = 0;
    for (const auto& slot : slots_) n += slot->live ? 1 : 0;
    return n;
  }

 private:
  struct Slot {
    EventToken token;
    std::function<void(Args...)> fn;
    bool live;
  };

  void compact() {
    if (!dead_) return;
    std::erase_if(slots_, [](const std::unique_ptr<Slot>& s) { return !s->live; });
    dead_ = false;
  }

  std::vector<std::unique_ptr<Slot>> slots_;
  EventToken next_token_ = 1;
  int raising_ = 0;
  bool dead_ = false;
};

}  // namespace pb

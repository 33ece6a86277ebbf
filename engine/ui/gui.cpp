// The immediate-mode GUI's logic: items of a pass and button presses from the pointer.
#include "engine/ui/gui.h"

namespace pb {

Gui::Gui() { items_.reserve(32); }

// Only the count is reset. Old items stay in items_, so their strings keep their buffers. This has
// to run before a pass's first label or button, or new items append to the old pass and buttons
// test the old pointer state.
void Gui::begin_pass(vec2 screen_size, bool released, vec2 press_at, vec2 release_at) {
  count_ = 0;
  screen_size_ = screen_size;
  released_ = released;
  press_at_ = press_at;
  release_at_ = release_at;
}

// Use the returned reference before the next call, since growing the vector can move the items. A
// reused slot still holds its old contents, so the caller must set every field.
Gui::Item& Gui::next_item() {
  if (count_ == items_.size()) items_.emplace_back();
  return items_[count_++];
}

void Gui::label(const Rect& rect, std::string_view text) { label(rect, text, label_style); }

void Gui::label(const Rect& rect, std::string_view text, const Style& style) {
  Item& item = next_item();
  item.rect = rect;
  item.text.assign(text.data(), text.size());  // reuses the slot's capacity pass after pass
  item.is_button = false;
  item.style = style;
}

bool Gui::button(const Rect& rect, std::string_view text) {
  Item& item = next_item();
  item.rect = rect;
  item.text.assign(text.data(), text.size());
  item.is_button = true;
  item.style = label_style;
  item.style.align = Align::Center;
  // A press that slides off the rect before release reports false.
  return released_ && rect.contains(press_at_) && rect.contains(release_at_);
}

// With duplicate captions the first in call order wins; center is left untouched on false.
bool Gui::find_button(std::string_view text, vec2& center) const {
  for (std::size_t i = 0; i < count_; ++i) {
    if (items_[i].is_button && items_[i].text == text) {
      center = items_[i].rect.center();
      return true;
    }
  }
  return false;
}

}  // namespace pb

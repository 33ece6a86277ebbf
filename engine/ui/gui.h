// The immediate-mode GUI handed to Behaviour::on_gui: labels and buttons in window pixels.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"
#include "engine/ui/ui_rect.h"

namespace pb {

// Rects are window pixels from the top-left corner, y down. A button reports true in the pass after
// which a press that began inside its rect was released inside it; the result is the same whether
// or not anything is drawn, so headless runs and scripted presses behave as windowed ones.
class Gui {
 public:
  enum class Align { Left, Center, Right };
  struct Style {
    int font_size = 14;  // pixels
    Color color = Color::white();
    Align align = Align::Left;
    bool bold = false;
  };

  Gui();
  void label(const Rect& rect, std::string_view text);
  void label(const Rect& rect, std::string_view text, const Style& style);
  [[nodiscard]] bool button(const Rect& rect, std::string_view text);

  [[nodiscard]] vec2 screen_size() const { return screen_size_; }
  // The style labels take unless given one.
  Style label_style;

  // --- for the UI system and the automation
  struct Item {
    Rect rect;
    std::string text;
    bool is_button = false;
    Style style;
  };
  // Starts a pass: forgets the last pass's items and takes the pointer's state for this frame.
  void begin_pass(vec2 screen_size, bool released, vec2 press_at, vec2 release_at);
  // What the last (or current) pass drew, in call order.
  [[nodiscard]] std::span<const Item> items() const { return {items_.data(), count_}; }
  // The centre of the last pass's button captioned `text`; false when there was none.
  [[nodiscard]] bool find_button(std::string_view text, vec2& center) const;

 private:
  Item& next_item();
  std::vector<Item> items_;  // reused pass to pass; only the first count_ are this pass's
  std::size_t count_ = 0;
  vec2 screen_size_{0.0f};
  bool released_ = false;
  vec2 press_at_{0.0f};
  vec2 release_at_{0.0f};
};

}  // namespace pb

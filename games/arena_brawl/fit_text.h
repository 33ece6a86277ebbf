// FitText: a label's text shrinks until it fits its box (width and height), so the longest name
// never runs past a card or a screen edge; it grows back to the size it was made at when it can.
#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/ui/graphic.h"

namespace pb::arena {

class FitText : public Behaviour {
 public:
  // The smallest size it may go down to, in canvas units.
  int smallest = 22;

  void on_create() override;
  void on_late_frame() override;
  // The size the text was made at.
  [[nodiscard]] int largest() const { return largest_; }

 private:
  Ref<Text> text_;
  int largest_ = 0;
  std::string fitted_;  // the text last fitted, and the box it was fitted to
  vec2 box_{0.0f};
};

// The size at which `s` fits `box` (canvas units), between `smallest` and `largest`.
[[nodiscard]] int fitting_size(const Resources& resources, std::string_view s, bool bold, vec2 box, int largest,
                               int smallest);

}  // namespace pb::arena

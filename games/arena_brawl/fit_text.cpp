// FitText.
#include "games/arena_brawl/fit_text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/gfx/font.h"
#include "engine/ui/ui_rect.h"

namespace pb::arena {

// Measures once at `largest` and shrinks by the tighter of the two ratios. With largest 40, text
// 200 wide and a box 150 wide, k is 0.75 and the size 30, if the height allows it.
int fitting_size(const Resources& resources, std::string_view s, bool bold, vec2 box, int largest, int smallest) {
  const Font* font = bold ? Font::bold(resources) : Font::regular(resources);
  if (!font || s.empty() || box.x <= 0.0f || box.y <= 0.0f) return largest;
  const vec2 need = font->measure(s, static_cast<float>(largest));
  const float k = std::min({1.0f, need.x > 0.0f ? box.x / need.x : 1.0f, need.y > 0.0f ? box.y / need.y : 1.0f});
  const int size = static_cast<int>(std::floor(static_cast<float>(largest) * k));
  // The inner min keeps the clamp's bounds in order for a label made smaller than `smallest`.
  return std::clamp(size, std::min(smallest, largest), largest);
}

void FitText::on_create() {
  text_ = object().get_component<Text>();
  // Taken before any fitting: on_late_frame overwrites font_size, and starting from a shrunken
  // size would stop the text growing back.
  if (const Text* t = text_.get()) largest_ = t->font_size;
}

void FitText::on_late_frame() {
  Text* t = text_.get();
  const UiRect* rect = object().get_component<UiRect>();
  if (!t || !rect) return;
  const vec2 box = rect->size();
  // Text is measured again only when it or its box has changed.
  if (t->text() == fitted_ && box == box_) return;
  fitted_ = t->text();
  box_ = box;
  t->font_size = fitting_size(engine().resources(), fitted_, t->bold, box, largest_, smallest);
}

}  // namespace pb::arena

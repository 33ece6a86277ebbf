// Images, raw images and texts: colour, fill and what they show in the scene dump.
#include "engine/ui/graphic.h"

namespace pb {

Color Graphic::drawn_color() const {
  Color c = color;
  c.a *= ui::group_alpha(object());
  return c;
}

void Image::set_fill_amount(float amount) {
  // NaN reads as empty rather than propagating into the rect.
  fill_amount_ = amount >= 0.0f ? (amount > 1.0f ? 1.0f : amount) : 0.0f;
}

Rect Image::filled_rect(const Rect& full) const {
  if (type != Type::Filled) return full;
  Rect r = full;
  if (fill_method == FillMethod::Horizontal) {
    r.w = full.w * fill_amount_;
    if (fill_origin == 1) r.x = full.x + full.w - r.w;
  } else {
    // Screen rects are y down: filling from the bottom keeps the lower edge.
    r.h = full.h * fill_amount_;
    if (fill_origin == 0) r.y = full.y + full.h - r.h;
  }
  return r;
}

ScreenRect Image::filled_uv() const {
  // filled_rect works y down; texture v runs up, so flip the vertical span.
  const Rect r = filled_rect({0.0f, 0.0f, 1.0f, 1.0f});
  return {r.x, 1.0f - (r.y + r.h), r.w, r.h};
}

void Text::describe(DumpFields& out) const { out.add("text", text_); }

}  // namespace pb

#include "engine/ui/build.h"

#include "engine/core/engine.h"
#include "engine/ui/ui_rect.h"

namespace pb::ui {

Object& span(Object& parent, const std::string& name, vec2 lo, vec2 hi, vec2 extra) {
  Object& o = pb::engine().create_object(name, &parent);
  o.add_component<UiRect>().place(lo, hi, {0.5f, 0.5f}, {0.0f, 0.0f}, extra);
  return o;
}

Text& text(Object& parent, const std::string& name, vec2 lo, vec2 hi, std::string_view s, int size, bool bold,
           const Color& colour) {
  Text& t = span(parent, name, lo, hi).add_component<Text>();
  t.set_text(s);
  t.font_size = size;
  t.bold = bold;
  t.color = colour;
  return t;
}

Image& image(Object& parent, const std::string& name, vec2 lo, vec2 hi, const Color& colour, const char* sprite,
             bool receives) {
  Image& img = span(parent, name, lo, hi).add_component<Image>();
  img.color = colour;
  img.sprite = sprite;
  img.raycast_target = receives;
  return img;
}

}  // namespace pb::ui

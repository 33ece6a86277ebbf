/*
 * Builds UI elements in layers: span() creates the child object and its UiRect, text() and image()
 * add a graphic to one, and button() and panel() compose those. Lower layers are created before
 * the ones that cover them, the lip before the face and the shadow before the card.
 */
#include "engine/ui/build.h"

#include "engine/core/engine.h"
#include "engine/ui/ui_rect.h"

namespace pb::ui {

Object& span(Object& parent, const std::string& name, vec2 lo, vec2 hi, vec2 extra) {
  Object& o = parent.engine()->create_object(name, &parent);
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

namespace {
// Alpha is kept, so the lip is as opaque as the face: 255, 176, 32 at 0.68 gives about 173, 120,
// 22.
Color shaded(const Color& c, float k) { return Color{c.r * k, c.g * k, c.b * k, c.a}; }
}  // namespace

Button& button(Object& parent, const std::string& name, vec2 lo, vec2 hi, const ButtonStyle& style,
               std::string_view caption, const std::string& operation, std::function<void()> fn) {
  Object& o = span(parent, name, lo, hi);
  // The button's own image only catches the finger; the lip and the face draw it.
  Image& hit = o.add_component<Image>();
  hit.color = Color::clear();
  if (style.depth > 0.0f) {
    Image& lip = image(o, "Lip", {0.0f, 0.0f}, {1.0f, 1.0f}, shaded(style.face, style.lip_shade));
    lip.corner_radius = style.corner;
    lip.ui_rect()->anchored_position = vec2(0.0f, -style.depth);
  }
  Image& face = image(o, "Face", {0.0f, 0.0f}, {1.0f, 1.0f}, style.face);
  face.corner_radius = style.corner;
  Object& face_object = face.object();
  // `icon` must not be null, as its first character is read. With caption and icon both empty, an
  // empty Label is still made.
  if (caption.empty() && style.icon[0] != '\0') {
    const float m = style.icon_margin;
    // A margin of 0.2 spans 0.2 to 0.8. As a child of the face, the icon sinks with it.
    image(face_object, "Icon", {m, m}, {1.0f - m, 1.0f - m}, style.ink, style.icon);
  } else {
    text(face_object, "Label", {0.0f, 0.0f}, {1.0f, 1.0f}, caption, style.font_size, style.bold, style.ink);
  }
  Button& b = o.add_component<Button>();
  b.bind(operation, std::move(fn));
  // Depth 12 sinks the face by 9, leaving 3 units of offset. At depth 0 the call still matters:
  // the press shade goes to the face, not the clear image.
  b.sink_on_press(face_object, style.depth * 0.75f);
  return b;
}

Panel panel(Object& parent, const std::string& name, vec2 lo, vec2 hi, const PanelStyle& style) {
  Object& root = span(parent, name, {0.0f, 0.0f}, {1.0f, 1.0f});
  // Without a shade the root gets no image to catch touches outside the card.
  if (style.shade.a > 0.0f) {
    Image& shade = root.add_component<Image>();
    shade.color = style.shade;
    shade.raycast_target = true;
  }
  if (style.depth > 0.0f) {
    Image& shadow = image(root, "Shadow", lo, hi, style.shadow);
    shadow.corner_radius = style.corner;
    shadow.ui_rect()->anchored_position = vec2(0.0f, -style.depth);
  }
  Image& card = image(root, "Card", lo, hi, style.card, "", true);
  card.corner_radius = style.corner;
  return Panel{root, card.object()};
}

}  // namespace pb::ui

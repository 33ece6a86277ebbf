// The brawl's interface pieces.
#include "games/arena_brawl/ui_kit.h"

#include "engine/core/engine.h"
#include "engine/ui/build.h"
#include "engine/ui/ui_rect.h"
#include "hub/back_to_home_button.h"

namespace pb::arena::ui {

// Returns the front text alone. The shadow is a separate Text, so a caller that changes the words
// later has to change both.
Text& outlined_text(Object& parent, const std::string& name, vec2 lo, vec2 hi, std::string_view s, int size,
                    const Color& colour) {
  Object& o = span(parent, name, lo, hi);
  Text& back = text(o, "Shadow", {0.0f, 0.0f}, {1.0f, 1.0f}, s, size, true, Color{0.1f, 0.08f, 0.2f, 0.6f});
  back.ui_rect()->anchored_position = vec2(5.0f, -7.0f);
  return text(o, "Face", {0.0f, 0.0f}, {1.0f, 1.0f}, s, size, true, colour);
}

// The caption decides the content: with one, `icon` is ignored; with an empty one, the icon fills
// the middle 60 percent of the face.
Button& button(Object& parent, const std::string& name, vec2 lo, vec2 hi, const Color& colour, std::string_view caption,
               const char* icon, const std::string& operation, std::function<void()> fn, int font_size) {
  Object& o = span(parent, name, lo, hi);
  // A darker lip under the face makes it read as something to press.
  Image& lip =
      image(o, "Lip", {0.0f, 0.0f}, {1.0f, 1.0f}, Color{colour.r * 0.7f, colour.g * 0.7f, colour.b * 0.7f, 1.0f});
  lip.ui_rect()->anchored_position = vec2(0.0f, -10.0f);
  Object& face = span(o, "Face", {0.0f, 0.0f}, {1.0f, 1.0f});
  face.add_component<Image>().color = colour;
  o.add_component<Image>().color = Color::clear();
  Button& b = o.add_component<Button>();
  b.bind(operation, std::move(fn));
  // Channels summing to less than 1.9 count as dark and get white ink: kBlue gives (70 + 140 +
  // 250) / 255 = 1.80, so white, while kSoft gives 2.89, so kInk.
  const bool dark = colour.r + colour.g + colour.b < 1.9f;
  const Color ink = dark ? Color::white() : kInk;
  if (caption.empty()) {
    image(face, "Icon", {0.2f, 0.2f}, {0.8f, 0.8f}, ink, icon);
  } else {
    text(face, "Label", {0.0f, 0.0f}, {1.0f, 1.0f}, caption, font_size, true, ink);
  }
  return b;
}

void home_button(Object& parent, vec2 anchor, float size) {
  // The same point serves as both anchors, so the button keeps its fixed square size instead of
  // stretching with the parent.
  Object& o = span(parent, "BackToHomeButton", anchor, anchor, vec2(size));
  o.add_component<Image>().color = kSoft;
  hub::BackToHomeButton& home = o.add_component<hub::BackToHomeButton>();
  // The click handler holds a Ref and checks it on each press, so a press after the component has
  // gone does nothing.
  const Ref<hub::BackToHomeButton> ref(&home);
  o.add_component<Button>().bind("ClickBackToHomeButton", [ref] {
    if (hub::BackToHomeButton* h = ref.get()) h->ClickBackToHomeButton();
  });
  image(o, "Icon", {0.2f, 0.2f}, {0.8f, 0.8f}, kInk, "icon/home");
}

Object& canvas(Engine& engine, const std::string& name) {
  Object& c = engine.create_object(name);
  c.add_component<UiRect>();
  c.add_component<Canvas>();
  return c;
}

}  // namespace pb::arena::ui

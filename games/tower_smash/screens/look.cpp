// The tower's styles and its text and button makers.
#include "games/tower_smash/screens/look.h"

#include <utility>

#include "device/back_to_home_button.h"
#include "engine/ui/ui_rect.h"
#include "services/vorlix_multilanguage_text.h"

namespace pb::tower::screens {

// Pass false for a panel that already lies on a shade, as the game-over panels do; the shade is
// then fully transparent.
ui::PanelStyle card_style(bool shaded) {
  return ui::PanelStyle{.card = kCard,
                        .corner = 44.0f,
                        .depth = 14.0f,
                        .shadow = {0.0f, 0.0f, 0.0f, 0.22f},
                        .shade = shaded ? kShade : Color::clear()};
}

ui::ButtonStyle caption_style(const Color& face) {
  return ui::ButtonStyle{.face = face, .ink = kWhite, .corner = 40.0f, .depth = 12.0f, .font_size = 56};
}

// Half the size as corner radius turns the square into a circle: 110 gives 55. `size` must match
// the button's real size, which icon_button ensures.
ui::ButtonStyle icon_style(const Color& face, const Color& ink, const char* icon, float size) {
  return ui::ButtonStyle{
      .face = face, .ink = ink, .corner = size * 0.5f, .depth = 8.0f, .icon = icon, .icon_margin = 0.24f};
}

// Both corners sit on the same point, so the parent contributes no extent and the size comes from
// the offset alone: 220 stays 220 in a parent of any width.
Object& square(Object& parent, const std::string& name, vec2 at, float size) {
  return ui::span(parent, name, at, at, {size, size});
}

Text& text(Object& parent, const std::string& name, vec2 lo, vec2 hi, std::string_view s, int size, const Color& colour,
           bool bold) {
  return ui::text(parent, name, lo, hi, s, size, bold, colour);
}

// The key doubles as the initial text, so a raw key on screen means the translation has not
// replaced it.
Text& word(Object& parent, const std::string& name, vec2 lo, vec2 hi, std::string_view key, int size,
           const Color& colour, bool bold) {
  Text& t = text(parent, name, lo, hi, key, size, colour, bold);
  t.object().add_component<services::VorlixMultilanguageText>().key = std::string(key);
  return t;
}

Button& caption_button(Object& parent, const std::string& name, vec2 lo, vec2 hi, const Color& face,
                       std::string_view key, const char* icon, const std::string& operation, std::function<void()> fn) {
  Button& b = ui::button(parent, name, lo, hi, caption_style(face), key, operation, std::move(fn));
  // Relies on the child names that ui::button gives its parts. If the path is not found, the
  // button is returned working but with neither translation nor icon.
  Object* label = b.object().find_child("Face/Label");
  if (label == nullptr) return b;
  label->add_component<services::VorlixMultilanguageText>().key = std::string(key);
  // An empty string means no icon; a null pointer must not be passed, since it is dereferenced
  // here.
  if (*icon != '\0') {
    // The caption moves right of the icon.
    label->get_component<UiRect>()->place({0.26f, 0.0f}, {0.95f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, vec2(0.0f));
    // Attached to the label's parent, the button's face, so icon and caption share one frame of
    // reference and their fractions line up.
    Image& i = square(*label->parent(), "Icon", {0.12f, 0.5f}, 84.0f).add_component<Image>();
    i.color = kWhite;
    i.sprite = icon;
  }
  return b;
}

Button& icon_button(Object& parent, const std::string& name, vec2 at, float size, const Color& face, const Color& ink,
                    const char* icon, const std::string& operation, std::function<void()> fn) {
  Button& b = ui::button(parent, name, at, at, icon_style(face, ink, icon, size), "", operation, std::move(fn));
  // `at` was given for both corners, so without this the button would have no extent.
  b.object().get_component<UiRect>()->size_offset = {size, size};
  return b;
}

// The handler captures the engine and not `parent`, so it does not depend on the object the button
// was placed in.
void home_button(Object& parent, vec2 at, float size) {
  Button& b = icon_button(parent, "BackToHomeButton", at, size, kSoft, kInk, "icon/home", "ClickBackToHomeButton",
                          [&engine = *parent.engine()] { device::BackToHomeButton::go_home(engine); });
  b.object().add_component<device::BackToHomeButton>();
}

}  // namespace pb::tower::screens

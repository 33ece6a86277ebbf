// The facade's buttons, cards and texts.
#include "games/facade_colouring/screens/widgets.h"

#include <memory>

#include "device/back_to_home_button.h"
#include "engine/ui/ui_rect.h"
#include "games/facade_colouring/game_manager.h"

namespace pb::facade::screens {

namespace {

// An icon alone keeps its own proportions, centred on the face, whatever the button's shape.
void keep_icon_square(Button& b) {
  Object* face = b.object().find_child("Face");
  Object* icon = face != nullptr ? face->find_child("Icon") : nullptr;
  // Without a face or an icon there is nothing to resize, and the button stays as the kit made it.
  if (icon == nullptr) return;
  // Both anchors sit on the centre, so the size comes from the last pair alone, 100 by 100, and
  // not from the button's proportions.
  icon->get_component<UiRect>()->place({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {100.0f, 100.0f});
}

}  // namespace

ui::ButtonStyle main_button() {
  return ui::ButtonStyle{.face = kButton, .ink = Color::white(), .corner = 40.0f, .depth = 14.0f, .font_size = 60};
}

ui::ButtonStyle soft_button(const char* icon) {
  return ui::ButtonStyle{
      .face = kButtonSoft, .ink = kInk, .corner = 32.0f, .depth = 10.0f, .font_size = 52, .icon = icon};
}

// Only the shade differs between cards: its alpha is 0 behind the level-complete card, 0.12 behind
// the start menu and 0.62 behind the settings and error cards.
ui::PanelStyle card_style(const Color& shade) {
  return ui::PanelStyle{
      .card = kCard, .corner = 56.0f, .depth = 16.0f, .shadow = Color{0.10f, 0.14f, 0.24f, 0.22f}, .shade = shade};
}

Text& ink_text(Object& parent, const std::string& name, vec2 lo, vec2 hi, std::string_view s, int size, bool bold,
               const Color& colour) {
  return ui::text(parent, name, lo, hi, s, size, bold, colour);
}

Button& button(Object& parent, const std::string& name, vec2 lo, vec2 hi, const ui::ButtonStyle& style,
               std::string_view caption, const char* icon, const std::string& operation, std::function<void()> fn) {
  ui::ButtonStyle look = style;
  // Without a caption the icon travels in the style and the kit draws it; with one, the style's
  // own icon is left alone and the image is added below.
  if (caption.empty()) look.icon = icon;
  Button& b = ui::button(parent, name, lo, hi, look, caption, operation, std::move(fn));
  if (caption.empty()) keep_icon_square(b);
  // The icon is dereferenced here, so pass "" for no icon, never null.
  if (!caption.empty() && *icon != '\0') {
    if (Object* face = b.object().find_child("Face")) {
      // Square, at the caption's left: a share of the face's height would stretch it with the screen.
      ui::image(*face, "Icon", {0.12f, 0.5f}, {0.12f, 0.5f}, style.ink, icon).ui_rect()->size_offset = {84.0f, 84.0f};
    }
  }
  return b;
}

void home_button(Object& parent, vec2 lo, vec2 hi) {
  // The control is made before the behaviour it calls; the call finds it once both exist.
  auto home = std::make_shared<Ref<device::BackToHomeButton>>();
  // The lambda shares ownership of the holder, which is still empty at this point and is filled
  // once the behaviour has been added to the button's object.
  Button& b =
      ui::button(parent, "BackToHomeButton", lo, hi, soft_button("icon/home"), "", "ClickBackToHomeButton", [home] {
        // The reference is read at each press, so a press does nothing if the behaviour is no
        // longer there.
        if (device::BackToHomeButton* h = home->get()) h->ClickBackToHomeButton();
      });
  keep_icon_square(b);
  *home = &b.object().add_component<device::BackToHomeButton>();
}

std::function<void()> call(GameManager& gm, void (GameManager::*op)()) {
  return [ref = Ref<GameManager>(&gm), op] {
    if (GameManager* g = ref.get()) (g->*op)();
  };
}

// Fills lines greedily. It starts with one empty line, so back() is valid from the first word and
// an empty message still returns one line.
std::vector<std::string> wrap(std::string_view text, std::size_t width) {
  std::vector<std::string> lines(1);
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view{} : text.substr(space + 1);
    // The extra 1 counts the joining space. With width 10, "paint the" takes 5 + 1 + 3 = 9 and
    // stays together, while adding "house" would make 15 and starts a new line. A word longer than
    // the width is not split but gets a line to itself.
    if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width) lines.emplace_back();
    if (!lines.back().empty()) lines.back() += ' ';
    lines.back() += word;
  }
  return lines;
}

}  // namespace pb::facade::screens

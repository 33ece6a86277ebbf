// The brawl's look on the interface kit.
#include "games/arena_brawl/screens/look.h"

#include "device/back_to_home_button.h"
#include "engine/ui/ui_rect.h"

namespace pb::arena::screens {

// Makes the styles, texts and buttons the screens start from, and reaches the one Look an engine
// caches. soft_button starts from go_button's style, and home_button goes through soft_button and
// sized_button, so a change to the go style's depth or lip reaches them all. Widgets are made
// under the parent passed in and returned by reference, so a caller can go on to add behaviours to
// them.
std::shared_ptr<Material> Look::see_through(const char* name, const Color& colour) {
  auto m = std::make_shared<Material>(name, colour, Shading::Unlit);
  m->set_transparent(true);
  return m;
}

Look& look(Engine& engine) { return engine.cache<Look>(); }

ui::ButtonStyle go_button(int font_size) {
  ui::ButtonStyle style;
  style.face = kGo;
  style.ink = kInk;
  style.corner = 40.0f;
  style.depth = 10.0f;
  style.lip_shade = 0.7f;
  style.font_size = font_size;
  return style;
}

ui::ButtonStyle soft_button(int font_size, const char* icon) {
  ui::ButtonStyle style = go_button(font_size);
  style.face = kSoft;
  style.icon = icon;
  return style;
}

ui::PanelStyle card_style() {
  ui::PanelStyle style;
  style.card = kCream;
  style.corner = 56.0f;
  style.shade = kShade;
  return style;
}

Text& text(Object& parent, const std::string& name, vec2 lo, vec2 hi, std::string_view s, int size, bool bold,
           const Color& colour) {
  return ui::text(parent, name, lo, hi, s, size, bold, colour);
}

Text& outlined_text(Object& parent, const std::string& name, vec2 lo, vec2 hi, std::string_view s, int size,
                    const Color& colour) {
  Object& o = ui::span(parent, name, lo, hi);
  Text& back = text(o, "Shadow", {0.0f, 0.0f}, {1.0f, 1.0f}, s, size, true, Color{0.1f, 0.08f, 0.2f, 0.6f});
  back.ui_rect()->anchored_position = vec2(5.0f, -7.0f);
  // Only the face is returned. The shadow keeps the string given here, so this suits titles whose
  // words don't change afterwards.
  return text(o, "Face", {0.0f, 0.0f}, {1.0f, 1.0f}, s, size, true, colour);
}

Button& sized_button(Object& parent, const std::string& name, vec2 at, vec2 size, const ui::ButtonStyle& style,
                     std::string_view caption, const std::string& operation, std::function<void()> fn) {
  // Both anchors are the same point, so the button has no extent of its own until size_offset
  // gives it one on the next line.
  Button& b = ui::button(parent, name, at, at, style, caption, operation, std::move(fn));
  b.object().get_component<UiRect>()->size_offset = size;
  return b;
}

void home_button(Object& parent, vec2 anchor, float size) {
  // The control is made before the behaviour it calls; the call finds it once both exist.
  auto home = std::make_shared<Ref<device::BackToHomeButton>>();
  ui::ButtonStyle style = soft_button(40, "icon/home");
  // Half the size as the corner makes a circle: 130 units give 65, in place of the 40 that comes
  // from go_button.
  style.corner = size * 0.5f;
  // The lambda copies the shared pointer rather than the Ref, so it sees the value assigned after
  // the button is made. A copied Ref would stay empty.
  Button& b = sized_button(parent, "BackToHomeButton", anchor, vec2(size), style, "", "ClickBackToHomeButton", [home] {
    if (device::BackToHomeButton* h = home->get()) h->ClickBackToHomeButton();
  });
  *home = &b.object().add_component<device::BackToHomeButton>();
}

Object& canvas(Engine& engine) {
  Object& c = engine.create_object("Canvas");
  c.add_component<UiRect>();
  c.add_component<Canvas>();
  return c;
}

}  // namespace pb::arena::screens

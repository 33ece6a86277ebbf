// The race's styles, its home button and the name labels over the riders.
#include <memory>

#include "device/back_to_home_button.h"
#include "engine/ui/ui_rect.h"
#include "games/slide_race/get_name_on_created.h"
#include "games/slide_race/name_tag.h"
#include "games/slide_race/screens/screens.h"

namespace pb::slide::screens {

ui::ButtonStyle button_style(const Color& face, int font_size) {
  ui::ButtonStyle s;
  s.face = face;
  // Ink follows the face's brightness, taken as the sum of its three channels. kGo sums to about
  // 1.71 and gets white ink, while kSoft sums to about 2.83 and gets kInk.
  s.ink = face.r + face.g + face.b < 2.2f ? Color::white() : kInk;
  s.corner = 40.0f;
  s.depth = 12.0f;
  s.font_size = font_size;
  return s;
}

ui::PanelStyle card_style(bool shaded) {
  ui::PanelStyle s;
  s.card = Color{1.0f, 1.0f, 1.0f, 0.96f};
  s.corner = 56.0f;
  s.depth = 16.0f;
  if (shaded) s.shade = Color{0.05f, 0.12f, 0.25f, 0.35f};
  return s;
}

void home_button(Object& parent, vec2 lo, vec2 hi) {
  ui::ButtonStyle s = button_style(kSoft, 40);
  s.icon = "icon/home";
  s.ink = kInk;
  s.corner = 30.0f;
  s.depth = 8.0f;
  // The hub's behaviour sits on the button the kit makes, so the click finds it once it exists.
  auto home = std::make_shared<Ref<device::BackToHomeButton>>();
  // The click handler shares ownership of the Ref, which is still empty here and is filled below
  // once the button's object exists. A click that finds no behaviour behind it does nothing.
  Button& b = ui::button(parent, "BackToHomeButton", lo, hi, s, "", "ClickBackToHomeButton", [home] {
    if (device::BackToHomeButton* h = home->get()) h->ClickBackToHomeButton();
  });
  *home = &b.object().add_component<device::BackToHomeButton>();
}

Object& name_label(Engine& e, Object& canvas, const std::string& name, Object& target, int size, const Color& colour) {
  Object& label = e.create_object(name, &canvas);
  // The box grows with the font: size 40 gives 480 by 70. It starts at -1000 on both axes, well
  // away from its anchor corner.
  label.add_component<UiRect>().place({0.0f, 0.0f}, {0.0f, 0.0f}, {0.5f, 0.0f}, {-1000.0f, -1000.0f},
                                      {static_cast<float>(size) * 12.0f, static_cast<float>(size) * 1.75f});
  Text& t = label.add_component<Text>();
  t.font_size = size;
  t.bold = true;
  t.color = colour;
  label.add_component<GetNameOnCreated>();
  NameTag& tag = label.add_component<NameTag>();
  tag.target = &target;
  // Lifts the tag 1.25 above the target's own position.
  tag.offset = vec3(0.0f, 1.25f, 0.0f);
  return label;
}

}  // namespace pb::slide::screens

// The placing helpers and the game's kit styles.
#include "games/wheel_shooting/screens/look.h"

#include <algorithm>

#include "device/back_to_home_button.h"
#include "engine/core/engine.h"
#include "engine/ui/ui_rect.h"
#include "games/wheel_shooting/stored_counter.h"

namespace pb::wheel::screens {

namespace {

// Fixes an element the kit spans at a point to `size` units, `pos` away from that point.
void pin(Object& o, vec2 anchor, vec2 pos, vec2 size) {
  // Passing the same anchor twice collapses the span to a point, so size is absolute. The object
  // must already have a UiRect, as the pointer is not checked.
  o.get_component<UiRect>()->place(anchor, anchor, {0.5f, 0.5f}, pos, size);
}

ui::ButtonStyle button_style(const Color& face, vec2 size, const char* icon_name) {
  ui::ButtonStyle style;
  style.face = face;
  // Picks dark ink on pale faces by the sum of the channels, 3.0 being white: kSoft comes to about
  // 2.84 and gets kInk, kPrimary to about 1.84 and gets white.
  const bool light = face.r + face.g + face.b > 2.4f;
  style.ink = light ? kInk : Color::white();
  // Half the height gives fully rounded ends, capped at 64: a button 110 high gets 55, one 180
  // high gets 64.
  style.corner = std::min(size.y * 0.5f, 64.0f);
  style.depth = 10.0f;
  style.font_size = 58;
  style.icon = icon_name;
  style.icon_margin = 0.22f;
  return style;
}

}  // namespace

// With the default pivot, pos places the centre. A pivot equal to the anchor places an edge
// instead: anchor and pivot {0.5, 1} with y -40 puts the top edge 40 units below the parent's top.
Object& at(Object& parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size, vec2 pivot) {
  Object& o = parent.engine()->create_object(name, &parent);
  o.add_component<UiRect>().place(anchor, anchor, pivot, pos, size);
  return o;
}

Object& fill(Object& parent, const std::string& name) {
  Object& o = parent.engine()->create_object(name, &parent);
  o.add_component<UiRect>().stretch();
  return o;
}

// Adds a new Image, so it is meant for an object that has no graphic yet. Pass receives as false
// for decoration laid over a button, or the plate would take its touches.
Image& plate(Object& o, const Color& colour, float radius, bool receives) {
  Image& img = o.add_component<Image>();
  img.color = colour;
  img.corner_radius = radius;
  img.raycast_target = receives;
  return img;
}

Text& text(Object& parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size, std::string_view s, int font,
           const Color& colour, bool bold) {
  Text& t = at(parent, name, anchor, pos, size).add_component<Text>();
  t.set_text(s);
  t.font_size = font;
  t.color = colour;
  t.bold = bold;
  return t;
}

Image& icon(Object& parent, const std::string& name, vec2 anchor, vec2 pos, float side, const char* sprite,
            const Color& colour) {
  Image& img = at(parent, name, anchor, pos, {side, side}).add_component<Image>();
  img.sprite = sprite;
  img.color = colour;
  img.raycast_target = false;
  return img;
}

// The kit builds the button around the anchor; pin then sets the exact offset and size, so it must
// come after the kit call.
Button& button(Object& parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size, const Color& face,
               std::string_view caption, const char* icon_name, const std::string& operation,
               std::function<void()> fn) {
  Button& b =
      ui::button(parent, name, anchor, anchor, button_style(face, size, icon_name), caption, operation, std::move(fn));
  pin(b.object(), anchor, pos, size);
  return b;
}

Button& labelled_icon(Object& parent, const std::string& name, vec2 pos, const char* icon_name, std::string_view label,
                      const std::string& operation, std::function<void()> fn) {
  Button& b = button(parent, name, {0.5f, 0.5f}, pos, {150.0f, 150.0f}, Color::white(), "", icon_name, operation,
                     std::move(fn));
  // The label is a sibling of the button, not its child. Its centre is 112 below the button's: 75
  // for half the button and 25 for half the label leave a gap of 12.
  text(parent, name + "Label", {0.5f, 0.5f}, pos + vec2(0.0f, -112.0f), {170.0f, 50.0f}, label, 28, Color::white());
  return b;
}

ui::Panel dialog(Object& canvas, const std::string& name, vec2 card_size) {
  ui::PanelStyle style;
  style.card = kCard;
  style.corner = 64.0f;
  style.shade = kShade;
  ui::Panel p = ui::panel(canvas, name, {0.5f, 0.5f}, {0.5f, 0.5f}, style);
  // The shadow is a separate element and must take the same size as the card, or it would no
  // longer match its outline. It is looked up by name and skipped when absent.
  for (Object* part : {p.root.find_child("Shadow"), &p.card}) {
    if (part != nullptr) part->get_component<UiRect>()->size_offset = card_size;
  }
  return p;
}

ui::Panel banner(Object& canvas, const std::string& name, vec2 anchor, vec2 size, const Color& colour) {
  ui::PanelStyle style;
  style.card = colour;
  style.corner = 56.0f;
  style.depth = 0.0f;
  ui::Panel p = ui::panel(canvas, name, anchor, anchor, style);
  // Both the group and the card's image have to ignore touches; otherwise the banner would block
  // the controls beneath it.
  p.root.add_component<UiGroup>().catches_touches = false;
  p.card.get_component<UiRect>()->size_offset = size;
  p.card.get_component<Image>()->raycast_target = false;
  return p;
}

// Returns the root and not the card, so a caller's set_active switches the whole banner.
Object& notice(Object& parent, const std::string& name, vec2 anchor, std::string_view caption, const Color& colour) {
  const ui::Panel p = banner(parent, name, anchor, {700.0f, 110.0f}, colour);
  text(p.card, "Text", {0.5f, 0.5f}, {0.0f, 0.0f}, {680.0f, 100.0f}, caption, 44, Color::white());
  p.root.set_active(false);
  return p.root;
}

// The action holds a Ref, so it does nothing once the target has been destroyed.
std::function<void()> show_action(Object& target, bool on) {
  return [ref = Ref<Object>(&target), on] {
    if (Object* o = ref.get()) o->set_active(on);
  };
}

// The button is created without an action because the component that handles the click is added to
// the button's own object; the handler is subscribed once both exist.
void home_button(Object& parent, vec2 anchor, vec2 pos, float side) {
  Button& b = button(parent, "BackToHomeButton", anchor, pos, {side, side}, kSoft, "", "icon/home",
                     "ClickBackToHomeButton", nullptr);
  device::BackToHomeButton& home = b.object().add_component<device::BackToHomeButton>();
  b.on_click.subscribe([ref = Ref<device::BackToHomeButton>(&home)] {
    if (device::BackToHomeButton* h = ref.get()) h->ClickBackToHomeButton();
  });
}

// The counter sits on the text's own object and therefore goes away with it. The key must name a
// stored int.
void follow_store(Text& text, const char* key) { text.object().add_component<StoredCounter>().key = key; }

}  // namespace pb::wheel::screens

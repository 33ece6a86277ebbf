// The start menu: the race's title, the rider's name, the rider buttons and START.
#include "engine/core/ambient_screen.h"
#include "games/slide_race/ravelune_global.h"
#include "games/slide_race/screens/screens.h"
#include "games/slide_race/set_name_as_text.h"

namespace pb::slide::screens {

namespace {

// A button calling one of the race's operations, as long as the race is there.
void race_button(Object& parent, const std::string& name, vec2 lo, vec2 hi, const ui::ButtonStyle& style,
                 std::string_view caption, const std::string& operation, RaveluneGlobal& global,
                 void (RaveluneGlobal::*op)()) {
  // The handler keeps a Ref and the member pointer instead of the reference it was given, and
  // looks the race up again on each click. With the race gone, the click does nothing.
  const Ref<RaveluneGlobal> g(&global);
  ui::button(parent, name, lo, hi, style, caption, operation, [g, op] {
    if (RaveluneGlobal* r = g.get()) (r->*op)();
  });
}

// Builds the caption and the input box, then wires the box to the race. The two texts inside the
// box share one rectangle, since one stands in for the other.
void name_field(Object& card, RaveluneGlobal& global) {
  ui::text(card, "NameCaption", {0.06f, 0.82f}, {0.94f, 0.95f}, "Your rider's name", 40, false, kMuted);
  Object& field_object = ui::span(card, "NameField", {0.06f, 0.62f}, {0.94f, 0.82f});
  Image& back = field_object.add_component<Image>();
  back.color = kSoft;
  back.corner_radius = 28.0f;
  TextField& field = field_object.add_component<TextField>();
  // The same limit SetNameAsText cuts the stored name to, so a typed name and a shown one have
  // equal room.
  field.character_limit = static_cast<int>(kNameCharacters);
  Text& typed = ui::text(field_object, "Text", {0.05f, 0.0f}, {0.95f, 1.0f}, "", 54, true, kInk);
  Text& caption = ui::text(field_object, "Placeholder", {0.05f, 0.0f}, {0.95f, 1.0f}, "", 54, false, kMuted);
  // The stored name appears through the placeholder, so the typed text itself starts empty.
  caption.object().add_component<SetNameAsText>();
  field.text_component = &typed;
  field.placeholder = &caption;
  const Ref<RaveluneGlobal> g(&global);
  // Text from the field goes to the race's GetInput under the same kind of check as the buttons.
  field.bind("GetInput", [g](const std::string& s) {
    if (RaveluneGlobal* r = g.get()) r->GetInput(s);
  });
}

}  // namespace

// Returns the root that holds the whole menu, so a caller can show or hide it as one. Inside the
// card the rows run downwards as caption and field from 0.95 to 0.62, rider buttons from 0.56 to
// 0.36 and START from 0.3 to 0.07; a taller row has to fit those gaps.
Object& start_menu(Object& canvas, RaveluneGlobal& global) {
  Object& menu = ui::span(canvas, "UiObject", {0.0f, 0.0f}, {1.0f, 1.0f});
  menu.add_component<AmbientScreen>();  // while it shows, only ambience moves
  ui::text(menu, "Title", {0.05f, 0.86f}, {0.95f, 0.95f}, "RAVELUNE", 120, true, Color::white());
  ui::text(menu, "Subtitle", {0.05f, 0.815f}, {0.95f, 0.865f}, "Race down the water slide", 48, false, Color::white());
  home_button(menu, {0.03f, 0.95f}, {0.14f, 0.99f});
  Object& card = ui::panel(menu, "MenuCard", {0.06f, 0.04f}, {0.94f, 0.36f}, card_style(false)).card;
  name_field(card, global);
  // This pink sums to about 2.33, just over button_style's limit, so its caption is dark; the blue
  // beside it sums to about 2.10 and gets white.
  race_button(card, "WomenButton", {0.06f, 0.36f}, {0.48f, 0.56f}, button_style(Color::rgba8(255, 150, 190), 50),
              "WOMAN", "SwitchToWomen", global, &RaveluneGlobal::SwitchToWomen);
  race_button(card, "ManButton", {0.52f, 0.36f}, {0.94f, 0.56f}, button_style(Color::rgba8(110, 170, 255), 50), "MAN",
              "SwitchToMan", global, &RaveluneGlobal::SwitchToMan);
  race_button(card, "StartButton", {0.06f, 0.07f}, {0.94f, 0.3f}, button_style(kGo, 80), "START", "StartTheGame",
              global, &RaveluneGlobal::StartTheGame);
  return menu;
}

}  // namespace pb::slide::screens

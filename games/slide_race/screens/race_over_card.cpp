// The race-over card a crash ends on: a float ring, "RACE OVER", race again or home.
#include "engine/ui/ui_rect.h"
#include "games/slide_race/race_over.h"
#include "games/slide_race/screens/screens.h"

namespace pb::slide::screens {

void race_over_card(Object& canvas, RaceOver& over) {
  ui::image(canvas, "Sea", {0.0f, 0.0f}, {1.0f, 0.42f}, Color::rgba8(40, 170, 230));
  ui::image(canvas, "Wave", {0.0f, 0.4f}, {1.0f, 0.44f}, Color::rgba8(200, 240, 255));
  Object& card = ui::panel(canvas, "RaceOverCard", {0.08f, 0.3f}, {0.92f, 0.66f}, card_style(false)).card;
  // A float ring: a red disc with the card showing through its hole, kept round by its size.
  Object& buoy = ui::span(card, "Buoy", {0.5f, 0.8f}, {0.5f, 0.8f});
  buoy.get_component<UiRect>()->size_offset = vec2(220.0f, 220.0f);
  ui::image(buoy, "Ring", {0.0f, 0.0f}, {1.0f, 1.0f}, Color::rgba8(255, 90, 90), "icon/circle");
  ui::image(buoy, "Hole", {0.3f, 0.3f}, {0.7f, 0.7f}, Color::white(), "icon/circle");
  ui::text(card, "Title", {0.05f, 0.48f}, {0.95f, 0.64f}, "RACE OVER", 84, true, kInk);
  ui::text(card, "Hint", {0.05f, 0.36f}, {0.95f, 0.48f}, "The slide is waiting for you", 44, false, kMuted);
  const Ref<RaceOver> ref(&over);
  ui::button(card, "RaceAgainButton", {0.24f, 0.07f}, {0.92f, 0.3f}, button_style(kGo, 56), "RACE AGAIN", "RaceAgain",
             [ref] {
               if (RaceOver* r = ref.get()) r->RaceAgain();
             });
  home_button(card, {0.06f, 0.07f}, {0.2f, 0.3f});
}

}  // namespace pb::slide::screens

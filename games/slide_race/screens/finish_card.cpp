// The finish card: where the player came in, its kills, and the ways on: race again or home.
#include "games/slide_race/ravelune_global.h"
#include "games/slide_race/screens/screens.h"
#include "games/slide_race/you_are.h"

namespace pb::slide::screens {

Object& finish_card(Object& canvas, RaveluneGlobal& global) {
  const ui::Panel panel = ui::panel(canvas, "FinishedPos", {0.08f, 0.28f}, {0.92f, 0.66f}, card_style(true));
  Object& card = panel.card;
  // The place first: it is the panel's first text. Title, place and kills stand evenly spaced
  // whether the podium's stars show or not, the place with room either side on the narrowest card.
  ui::text(card, "Place", {0.1f, 0.56f}, {0.9f, 0.76f}, "You Are Number :", 64, true, kInk);
  ui::text(card, "Title", {0.05f, 0.8f}, {0.95f, 0.94f}, "FINISH!", 64, true, kGo);
  // On the podium a star either side of the title.
  Object& stars = ui::span(card, "Star", {0.0f, 0.8f}, {1.0f, 0.94f});
  ui::image(stars, "Left", {0.16f, 0.0f}, {0.28f, 1.0f}, Color::rgba8(255, 196, 64), "icon/star");
  ui::image(stars, "Right", {0.72f, 0.0f}, {0.84f, 1.0f}, Color::rgba8(255, 196, 64), "icon/star");
  ui::text(card, "Kills", {0.05f, 0.4f}, {0.95f, 0.54f}, "Kill : 0", 48, false, kMuted);
  const Ref<RaveluneGlobal> g(&global);
  ui::button(card, "RaceAgainButton", {0.24f, 0.07f}, {0.92f, 0.3f}, button_style(kGo, 60), "RACE AGAIN", "RaceAgain",
             [g] {
               if (RaveluneGlobal* r = g.get()) r->RaceAgain();
             });
  home_button(card, {0.06f, 0.07f}, {0.2f, 0.3f});
  panel.root.add_component<YouAre>();
  panel.root.set_active(false);
  return panel.root;
}

}  // namespace pb::slide::screens

// The finish card: where the player came in, its kills, and the ways on: race again or home.
#include "games/slide_race/ravelune_global.h"
#include "games/slide_race/screens/screens.h"
#include "games/slide_race/you_are.h"

namespace pb::slide::screens {

Object& finish_card(Object& canvas, RaveluneGlobal& global) {
  const ui::Panel panel = ui::panel(canvas, "FinishedPos", {0.08f, 0.28f}, {0.92f, 0.66f}, card_style(true));
  Object& card = panel.card;
  // The place first: it is the panel's first text.
  ui::text(card, "Place", {0.05f, 0.5f}, {0.95f, 0.68f}, "You Are Number :", 76, true, kInk);
  ui::text(card, "Title", {0.05f, 0.84f}, {0.95f, 0.96f}, "FINISH!", 64, true, kGo);
  ui::image(card, "Star", {0.4f, 0.68f}, {0.6f, 0.84f}, Color::rgba8(255, 196, 64), "icon/star");
  ui::text(card, "Kills", {0.05f, 0.38f}, {0.95f, 0.5f}, "Kill : 0", 48, false, kMuted);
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

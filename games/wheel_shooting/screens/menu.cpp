// The main menu screen with its row of controls, and the colour-card shop.
#include <array>
#include <memory>
#include <string>

#include "engine/core/ambient_screen.h"
#include "engine/gfx/sprite.h"
#include "engine/ui/back_closable.h"
#include "games/wheel_shooting/color_cards_script.h"
#include "games/wheel_shooting/color_script.h"
#include "games/wheel_shooting/screens/look.h"
#include "games/wheel_shooting/screens/screens.h"

namespace pb::wheel::screens {

namespace {

// Six menu backgrounds: soft two-colour skies.
struct Skies {
  // The count matches MainMenuScript::spr and the range its on_enable draws from; change all three
  // together.
  std::array<std::shared_ptr<Texture>, 6> textures{
      sprites::vertical_gradient(Color::rgba8(255, 214, 224), Color::rgba8(150, 170, 255)),
      sprites::vertical_gradient(Color::rgba8(255, 236, 190), Color::rgba8(255, 140, 160)),
      sprites::vertical_gradient(Color::rgba8(200, 250, 230), Color::rgba8(90, 170, 230)),
      sprites::vertical_gradient(Color::rgba8(230, 214, 255), Color::rgba8(120, 110, 220)),
      sprites::vertical_gradient(Color::rgba8(210, 240, 255), Color::rgba8(90, 200, 200)),
      sprites::vertical_gradient(Color::rgba8(255, 228, 200), Color::rgba8(240, 120, 90)),
  };
};

// Copies the shared pointers, not the images, so the menu and the cache own the same textures.
std::array<std::shared_ptr<Texture>, 6> backgrounds(Engine& engine) { return engine.cache<Skies>().textures; }

// Card i of the shop: its swatches (child 0), its padlock (child 1), its name and its highlight.
void colour_card(Object& grid, ColorCardsScript& cards, int i) {
  // Three cards to a row, 290 units apart, leaving 30 between cards of 260. Card 5 is column 2,
  // row 1, and lands at x 290, y 0.
  const vec2 pos{-290.0f + 290.0f * static_cast<float>(i % 3), 290.0f - 290.0f * static_cast<float>(i / 3)};
  Object& c = at(grid, "Card" + std::to_string(i), {0.5f, 0.5f}, pos, {260.0f, 260.0f});
  plate(c, kSoft, 40.0f);
  // The index is captured by value, so each button keeps its own card number after the building
  // loop has moved on.
  c.add_component<Button>().bind("SelectColorCard" + std::to_string(i), [ref = Ref<ColorCardsScript>(&cards), i] {
    if (ColorCardsScript* s = ref.get()) s->SelectColorCard(i);
  });
  // Swatches must be created before the padlock, and both before the name and highlight, because
  // creation order sets the child positions 0 and 1.
  Object& swatches = at(c, "Swatches", {0.5f, 0.5f}, {0.0f, 20.0f}, {200.0f, 100.0f});
  const ColorList& list = color_lists()[static_cast<std::size_t>(i)];
  for (int k = 0; k < kColorsPerList; ++k) {
    // Four swatches to a row, 50 units apart: swatch 5 is column 1, row 1, at x -25, y -25.
    const vec2 at_k{-75.0f + 50.0f * static_cast<float>(k % 4), 25.0f - 50.0f * static_cast<float>(k / 4)};
    plate(at(swatches, "Swatch", {0.5f, 0.5f}, at_k, {44.0f, 44.0f}), list.colors[static_cast<std::size_t>(k)], 12.0f,
          false);
  }
  Object& lock = at(c, "Padlock", {0.5f, 0.5f}, {0.0f, 0.0f}, {260.0f, 260.0f});
  // The dark plate covers the whole card but lets touches through, so a tap on a locked card still
  // reaches SelectColorCard.
  plate(lock, kInk.with_alpha(0.67f), 40.0f, false);
  icon(lock, "Icon", {0.5f, 0.5f}, {0.0f, 10.0f}, 110.0f, "icon/padlock", Color::white());
  text(c, "Name", {0.5f, 0.0f}, {0.0f, 38.0f}, {250.0f, 50.0f}, list.title, 36, kInk);
  Object& hover = at(c, "Hover", {0.5f, 0.5f}, {0.0f, 0.0f}, {280.0f, 280.0f});
  plate(hover, kPrimary.with_alpha(0.3f), 48.0f, false);
  icon(hover, "Check", {1.0f, 1.0f}, {-36.0f, -36.0f}, 64.0f, "icon/check", Color::white());
  // Highlights are appended in building order, so entry i belongs to card i only while the cards
  // are built from 0 upwards.
  cards.HoverEffect.emplace_back(&hover);
}

}  // namespace

// Returns the row empty. Its buttons need the shop and settings panels as targets, and those are
// built after this screen so that they lie above it; menu_row fills the row afterwards.
Object& menu_screen(const Context& c) {
  Object& screen = fill(c.canvas, "MainMenuScreen");
  TextureImage& bg = screen.add_component<TextureImage>();
  bg.color = Color{1.0f, 1.0f, 1.0f, 0.9f};
  text(screen, "Title", {0.5f, 0.78f}, {0.0f, 0.0f}, {1000.0f, 200.0f}, "Zintaro", 170, Color::white());
  text(screen, "Tagline", {0.5f, 0.78f}, {0.0f, -130.0f}, {1000.0f, 80.0f}, "Paint every wheel", 56,
       Color::rgba8(255, 255, 255, 230), false);
  c.menu.LevelText = &text(screen, "LevelText", {0.5f, 0.5f}, {0.0f, 130.0f}, {800.0f, 110.0f}, "LEVEL 1", 88);
  button(screen, "PlayButton", {0.5f, 0.5f}, {0.0f, -40.0f}, {600.0f, 180.0f}, kPrimary, "PLAY", "", "StartPlaying",
         c.on_menu(&MainMenuScript::StartPlaying));
  c.menu.Bg = &bg;
  // MainMenuScript::on_enable picks one of these textures for Bg, so no background is chosen here.
  c.menu.spr = backgrounds(c.engine);
  c.menu.menuScreen = &screen;
  screen.add_component<AmbientScreen>();  // while it shows, only ambience moves
  return at(screen, "Row", {0.5f, 0.5f}, {0.0f, -250.0f}, {700.0f, 150.0f});
}

// Expects the row from menu_screen and finished shop and settings panels. Centres are 170 units
// apart, exactly the width of a label, so neighbouring labels meet without overlapping.
void menu_row(const Context& c, Object& row, Object& shop, Object& settings) {
  labelled_icon(row, "ShopButton", {-255.0f, 0.0f}, "icon/gem", "SHOP", "OpenShop", show_action(shop, true));
  labelled_icon(row, "SettingsButton", {-85.0f, 0.0f}, "icon/settings", "SETTINGS", "OpenSettings",
                show_action(settings, true));
  labelled_icon(row, "AddHeart", {85.0f, 0.0f}, "icon/heart", "+1 HEART", "aDddasdasdad",
                c.on_menu(&MainMenuScript::aDddasdasdad));
  home_button(row, {0.5f, 0.5f}, {255.0f, 0.0f}, 150.0f);
  // home_button makes no caption, so this one is added by hand at the same -112 offset and size
  // that labelled_icon uses.
  text(row, "HomeLabel", {0.5f, 0.5f}, {255.0f, -112.0f}, {170.0f, 50.0f}, "HOME", 28, Color::white());
  // The notices are attached to the menu screen, not the row, so their anchors refer to the full
  // screen and they disappear with it when play starts.
  Object& screen = *row.parent();
  c.menu.LifeText = &notice(screen, "LifeText", {0.5f, 0.3f}, "+1 heart", kHeart);
  c.menu.NoAds = &notice(screen, "NoAds", {0.5f, 0.2f}, "No video right now", kInk);
}

Object& colour_shop(const Context& c) {
  const ui::Panel shop = dialog(c.canvas, "ColorCards", {960.0f, 1380.0f});
  text(shop.card, "Title", {0.5f, 1.0f}, {0.0f, -90.0f}, {900.0f, 110.0f}, "Colour cards", 78);
  Object& gems = at(shop.card, "Gems", {0.5f, 1.0f}, {0.0f, -190.0f}, {250.0f, 90.0f});
  plate(gems, kSoft, 45.0f, false);
  icon(gems, "GemIcon", {0.0f, 0.5f}, {52.0f, 0.0f}, 64.0f, "icon/gem", kGemBlue);
  ColorCardsScript& cards = shop.root.add_component<ColorCardsScript>();
  cards.gemsText = &text(gems, "gemsText", {0.5f, 0.5f}, {30.0f, 0.0f}, {150.0f, 90.0f}, "0", 52);
  // The shop has its own gem text, but it follows the same stored value as the one on the game
  // screen, so a purchase needs no link between the two.
  follow_store(*cards.gemsText, "Gems");
  Object& grid = at(shop.card, "LocksParent", {0.5f, 0.5f}, {0.0f, 10.0f}, {870.0f, 870.0f});
  // Ascending order keeps the HoverEffect entries and the children of LocksParent in step with the
  // card numbers.
  for (int i = 0; i < kColorListCount; ++i) colour_card(grid, cards, i);
  cards.LocksParent = &grid;
  button(shop.card, "BuyButton", {0.5f, 0.0f}, {-140.0f, 110.0f}, {500.0f, 140.0f}, kPrimary, "UNLOCK 100", "",
         "BuyClicked", [ref = Ref<ColorCardsScript>(&cards)] {
           if (ColorCardsScript* s = ref.get()) s->BuyClicked();
         });
  text(shop.card, "BuyHint", {0.5f, 0.0f}, {-140.0f, 215.0f}, {500.0f, 50.0f}, "a new colour card, 60 gems back", 30,
       kSoftInk, false);
  // The back key and the DONE button share this one action, so neither way out can skip the colour
  // update. Both references are checked because the action may outlive the objects it names.
  auto close = [shop_ref = Ref<Object>(&shop.root), round = Ref<BallScript>(&c.round)] {
    if (Object* o = shop_ref.get()) o->set_active(false);
    // A new colour list is taken for the next wheel.
    if (BallScript* b = round.get()) b->UpdateColors();
  };
  shop.root.add_component<BackClosable>().close = close;
  button(shop.card, "Close", {0.5f, 0.0f}, {250.0f, 110.0f}, {260.0f, 140.0f}, kSoft, "DONE", "", "CloseShop", close);
  // The shop is hidden only after it is fully wired; the menu's SHOP button shows it by switching
  // this same root on.
  shop.root.set_active(false);
  return shop.root;
}

}  // namespace pb::wheel::screens

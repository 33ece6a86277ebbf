// The colour-card shop.
#include "games/wheel_shooting/color_cards_script.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/motion/juice.h"
#include "games/wheel_shooting/color_script.h"

namespace pb::wheel {

namespace {
constexpr int kCardPrice = 100;
// Paid back within the same purchase, so a card costs 40 gems net, yet the full 100 must be in
// hand to buy it.
constexpr int kGemsBack = 60;
}  // namespace

void ColorCardsScript::on_start() {
  HideAllHovers();
  ColorCardStatus();
  show_gems();
  show_card_in_use();
}

void ColorCardsScript::on_enable() {
  // Opened again: the card in use is the one highlighted, whatever was pressed last time.
  if (started()) show_card_in_use();
}

// A stored number outside the highlight list leaves every card unhighlighted.
void ColorCardsScript::show_card_in_use() {
  HideAllHovers();
  const int in_use = engine().prefs().get_int("ColorSelect");
  if (in_use >= 0 && static_cast<std::size_t>(in_use) < HoverEffect.size()) {
    if (Object* o = HoverEffect[static_cast<std::size_t>(in_use)].get()) o->set_active(true);
  }
}

void ColorCardsScript::show_gems() {
  if (Text* t = gemsText.get()) t->set_text(std::to_string(engine().prefs().get_int("Gems")));
}

void ColorCardsScript::HideAllHovers() {
  for (const Ref<Object>& h : HoverEffect) {
    if (Object* o = h.get()) o->set_active(false);
  }
}

// Rebuilds the whole lock display from the stored card count, so it can be run again after each
// purchase. A missing card or padlock becomes a null reference, which the later loops skip.
void ColorCardsScript::ColorCardStatus() {
  engine().time().set_time_scale(1.0f);
  totalLevels = engine().prefs().get_int("ColorCodes", 1);
  Log::info("{}", totalLevels);
  Object* parent = LocksParent.get();
  for (std::size_t i = 0; i < locks.size(); ++i) {
    Object* card = parent != nullptr && i < parent->child_count() ? parent->child(i) : nullptr;
    locks[i] = card != nullptr ? card->get_component<Button>() : nullptr;
    Object* lock = card != nullptr && card->child_count() > 1 ? card->child(1) : nullptr;
    locks_Img[i] = lock != nullptr ? lock->get_component<Image>() : nullptr;
  }
  // Everything is locked first, so the next loop only has to open the owned cards.
  for (std::size_t i = 0; i < locks.size(); ++i) {
    if (Button* b = locks[i].get()) b->interactable = false;
    if (Image* img = locks_Img[i].get()) img->object().set_active(true);
  }
  // Cards open in order from 0: a count of 3 opens cards 0, 1 and 2. A count above nine stops at
  // the end of the array.
  for (std::size_t i = 0; i < locks.size() && static_cast<int>(i) < totalLevels; ++i) {
    Log::info("ff");
    if (Button* b = locks[i].get()) b->interactable = true;
    if (Image* img = locks_Img[i].get()) img->object().set_active(false);
  }
}

void ColorCardsScript::SelectColorCard(int colorNo) {
  HideAllHovers();
  if (colorNo < 0 || static_cast<std::size_t>(colorNo) >= HoverEffect.size()) {
    Log::warning("SelectColorCard: there is no card {}.", colorNo);
    return;
  }
  if (Object* h = HoverEffect[static_cast<std::size_t>(colorNo)].get()) h->set_active(true);
  engine().prefs().set_int("ColorSelect", colorNo);
  // Must follow the store write, because ChangeColorFun reads "ColorSelect" back to pick the
  // active list.
  if (ColorScript* colours = engine().find_first<ColorScript>()) colours->ChangeColorFun();
  if (Button* b = locks[static_cast<std::size_t>(colorNo)].get()) juice::punch_scale(b->object(), 0.1f, 0.25f);
}

// Buys the next card in order without selecting it. With 120 gems and 3 cards, the gems go to 20
// and then 80, the count becomes 4, and card 3 opens.
void ColorCardsScript::BuyClicked() {
  const int g = engine().prefs().get_int("Gems");
  const int c = engine().prefs().get_int("ColorCodes", 1);
  // A count of 9 means all the cards are owned.
  if (g < kCardPrice || c > 8) return;
  Log::info("Color Cards : {}", c);
  engine().prefs().set_int("Gems", g - kCardPrice);
  engine().prefs().set_int("ColorCodes", c + 1);
  engine().prefs().add_int("Gems", kGemsBack);
  show_gems();
  engine().prefs().add_int("SlowTries", 1);
  ColorCardStatus();
  // The count before the purchase is also the index of the card just opened.
  if (c >= 0 && static_cast<std::size_t>(c) < locks.size()) {
    if (Button* b = locks[static_cast<std::size_t>(c)].get()) juice::punch_scale(b->object(), 0.2f, 0.35f);
  }
}

}  // namespace pb::wheel

// ColorCardsScript: the shop of colour cards; gems buy further colour lists for the wheels.
#pragma once

#include <array>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"

namespace pb::wheel {

class ColorCardsScript : public Behaviour {
 public:
  std::vector<Ref<Object>> HoverEffect;

 private:
  [[maybe_unused]] int selectedLevel = 0;

 public:
  // Children 0 to 8 are the cards; child 1 of a card is its padlock.
  Ref<Object> LocksParent;
  Ref<Object> Loading;
  Ref<Text> gemsText;

 private:
  std::array<Ref<Button>, 9> locks;
  std::array<Ref<Image>, 9> locks_Img;
  int totalLevels = 0;

 public:
  void on_start() override;
  void on_enable() override;
  // Highlights the card whose list is in use.
  void show_card_in_use();

  void HideAllHovers();
  void ColorCardStatus();
  void SelectColorCard(int colorNo);
  void BuyClicked();

  [[nodiscard]] int cards_owned() const { return totalLevels; }
  [[nodiscard]] const Ref<Button>& card_button(int i) const { return locks[static_cast<std::size_t>(i)]; }
  [[nodiscard]] const Ref<Image>& padlock(int i) const { return locks_Img[static_cast<std::size_t>(i)]; }

 private:
  void show_gems();
};

}  // namespace pb::wheel

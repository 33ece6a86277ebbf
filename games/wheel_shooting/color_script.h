// ColorScript: the nine colour lists of the wheels and the active one.
#pragma once

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/color.h"

namespace pb::wheel {

inline constexpr int kColorListCount = 9;
inline constexpr int kColorsPerList = 8;

// One list: entry n is the colour of wheel object n. The title names the card in the shop.
struct ColorList {
  std::string_view title;
  std::array<Color, kColorsPerList> colors;
};

// The nine lists, "ColorSelect" 0 to 8.
[[nodiscard]] std::span<const ColorList, kColorListCount> color_lists();

// The unpainted wheel every list is seen against.
inline constexpr Color kDiscColor = Color::rgba8(236, 239, 246);

class ColorScript : public Behaviour {
 public:
  std::vector<Color> Color1, Color2, Color3, Color4, Color5, Color6, Color7, Color8, Color9;

  // Class-wide: the active list, kept across scenes.
  inline static std::vector<Color> ColorArray;

  ColorScript();
  void on_enable() override;
  void ChangeColorFun();

  // Entry n of the active list; the last entry for a number beyond it, and the first list's
  // colour when there is no active list at all.
  [[nodiscard]] static Color color_of(int wheel_object);
};

}  // namespace pb::wheel

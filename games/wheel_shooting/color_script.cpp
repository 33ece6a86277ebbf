// The colour lists and the choice of the active one.
#include "games/wheel_shooting/color_script.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace pb::wheel {

namespace {

// Neighbouring entries differ in lightness as well as hue, and every entry is darker than the
// unpainted wheel, so the wheel below, the wheel in play and the free segments stay apart for
// players who do not tell red from green or blue from yellow (checked by the tests).
constexpr std::array<ColorList, kColorListCount> kLists{{
    ColorList{
        "Carnival",
        {Color::rgba8(230, 57, 70), Color::rgba8(29, 53, 87), Color::rgba8(255, 183, 3), Color::rgba8(69, 123, 157),
         Color::rgba8(120, 0, 60), Color::rgba8(42, 157, 143), Color::rgba8(251, 133, 0), Color::rgba8(90, 24, 154)}},
    ColorList{
        "Ocean",
        {Color::rgba8(0, 119, 182), Color::rgba8(255, 158, 0), Color::rgba8(3, 4, 94), Color::rgba8(0, 95, 115),
         Color::rgba8(202, 103, 2), Color::rgba8(0, 150, 199), Color::rgba8(155, 34, 38), Color::rgba8(46, 134, 171)}},
    ColorList{
        "Forest",
        {Color::rgba8(45, 106, 79), Color::rgba8(249, 199, 79), Color::rgba8(27, 67, 50), Color::rgba8(144, 190, 109),
         Color::rgba8(188, 71, 73), Color::rgba8(82, 183, 136), Color::rgba8(106, 4, 15), Color::rgba8(233, 196, 106)}},
    ColorList{
        "Neon",
        {Color::rgba8(255, 0, 110), Color::rgba8(58, 12, 163), Color::rgba8(255, 190, 11), Color::rgba8(131, 56, 236),
         Color::rgba8(251, 86, 7), Color::rgba8(58, 134, 255), Color::rgba8(114, 9, 183), Color::rgba8(0, 150, 110)}},
    ColorList{
        "Tropic",
        {Color::rgba8(239, 71, 111), Color::rgba8(17, 138, 178), Color::rgba8(255, 209, 102), Color::rgba8(7, 59, 76),
         Color::rgba8(0, 160, 120), Color::rgba8(118, 52, 136), Color::rgba8(244, 162, 97), Color::rgba8(38, 70, 83)}},
    ColorList{
        "Park",
        {Color::rgba8(106, 76, 147), Color::rgba8(255, 202, 58), Color::rgba8(25, 130, 196), Color::rgba8(138, 201, 38),
         Color::rgba8(255, 89, 94), Color::rgba8(31, 41, 80), Color::rgba8(255, 146, 76), Color::rgba8(82, 166, 117)}},
    ColorList{"Ember",
              {Color::rgba8(220, 47, 2), Color::rgba8(55, 6, 23), Color::rgba8(250, 163, 7), Color::rgba8(106, 4, 15),
               Color::rgba8(244, 140, 6), Color::rgba8(157, 2, 8), Color::rgba8(255, 186, 8), Color::rgba8(3, 7, 30)}},
    ColorList{
        "Galaxy",
        {Color::rgba8(72, 12, 168), Color::rgba8(247, 37, 133), Color::rgba8(67, 97, 238), Color::rgba8(181, 23, 158),
         Color::rgba8(76, 201, 240), Color::rgba8(58, 12, 163), Color::rgba8(255, 200, 60), Color::rgba8(200, 30, 90)}},
    ColorList{
        "Desert",
        {Color::rgba8(38, 70, 83), Color::rgba8(233, 196, 106), Color::rgba8(42, 157, 143), Color::rgba8(231, 111, 81),
         Color::rgba8(29, 53, 87), Color::rgba8(244, 162, 97), Color::rgba8(0, 95, 115), Color::rgba8(238, 155, 0)}},
}};

std::vector<Color> to_vector(const ColorList& list) { return {list.colors.begin(), list.colors.end()}; }

}  // namespace

std::span<const ColorList, kColorListCount> color_lists() { return kLists; }

ColorScript::ColorScript()
    : Color1(to_vector(kLists[0])),
      Color2(to_vector(kLists[1])),
      Color3(to_vector(kLists[2])),
      Color4(to_vector(kLists[3])),
      Color5(to_vector(kLists[4])),
      Color6(to_vector(kLists[5])),
      Color7(to_vector(kLists[6])),
      Color8(to_vector(kLists[7])),
      Color9(to_vector(kLists[8])) {}

void ColorScript::on_enable() { ChangeColorFun(); }

void ColorScript::ChangeColorFun() {
  const std::array<const std::vector<Color>*, kColorListCount> lists{&Color1, &Color2, &Color3, &Color4, &Color5,
                                                                     &Color6, &Color7, &Color8, &Color9};
  const int select = engine().prefs().get_int("ColorSelect");
  if (select >= 0 && select < kColorListCount) {
    ColorArray = *lists[static_cast<std::size_t>(select)];
    return;
  }
  // Another value keeps the list in use; with none in use yet, the wheels would have no colour.
  if (ColorArray.empty()) {
    Log::warning("ColorSelect {} names no colour list; using Color1.", select);
    ColorArray = Color1;
  }
}

Color ColorScript::color_of(int wheel_object) {
  if (ColorArray.empty()) return kLists[0].colors[0];
  const auto last = ColorArray.size() - 1;
  const auto n = wheel_object < 0 ? 0 : static_cast<std::size_t>(wheel_object);
  return ColorArray[n < last ? n : last];
}

}  // namespace pb::wheel

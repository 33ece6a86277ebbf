// Eleven looks that tell apart at phone size: each a shirt colour and one feature of its own.
#include "games/arena_brawl/characters.h"

#include "engine/core/color.h"

namespace pb::arena {

namespace {

// Fills what all the looks have in common; skirt, belly and build stay at FigureStyle's defaults
// until build_styles changes them for single characters.
FigureStyle make(Color shirt, Color trousers, FigureHair hair, Color hair_color, FigureHat hat, Color hat_color,
                 Color skin = Color::rgba8(241, 194, 160)) {
  FigureStyle s;
  s.shirt = shirt;
  s.trousers = trousers;
  s.hair = hair;
  s.hair_color = hair_color;
  s.hat = hat;
  s.hat_color = hat_color;
  s.skin = skin;
  s.head_size = 1.15f;
  return s;
}

// The rows stand in the order of kAvatarNames, because build_character_model uses one index for
// both the look and the avatar name. Moving a row here means moving its name too.
std::array<FigureStyle, kCharacterCount> build_styles() {
  constexpr Color denim = Color::rgba8(58, 78, 122);
  constexpr Color charcoal = Color::rgba8(54, 56, 66);
  constexpr Color brown = Color::rgba8(92, 58, 34);
  constexpr Color blonde = Color::rgba8(242, 204, 96);
  constexpr Color black = Color::rgba8(36, 32, 34);
  std::array<FigureStyle, kCharacterCount> s{
      make(Color::rgba8(52, 132, 240), denim, FigureHair::Short, brown, FigureHat::Cap, Color::rgba8(232, 56, 56)),
      make(Color::rgba8(246, 110, 170), Color::rgba8(150, 60, 140), FigureHair::Long, blonde, FigureHat::None, {}),
      make(Color::rgba8(64, 190, 110), charcoal, FigureHair::Short, black, FigureHat::TopHat, Color::rgba8(40, 40, 48)),
      make(Color::rgba8(255, 150, 40), denim, FigureHair::Spiky, black, FigureHat::None, {},
           Color::rgba8(226, 172, 130)),
      make(Color::rgba8(150, 90, 220), Color::rgba8(70, 50, 110), FigureHair::Bun, Color::rgba8(170, 70, 40),
           FigureHat::Crown, Color::rgba8(230, 60, 90)),
      make(Color::rgba8(250, 214, 60), charcoal, FigureHair::Short, brown, FigureHat::Beanie, Color::rgba8(220, 60, 60),
           Color::rgba8(198, 140, 100)),
      make(Color::rgba8(40, 196, 200), Color::rgba8(40, 90, 120), FigureHair::Ponytail, Color::rgba8(120, 70, 40),
           FigureHat::PartyHat, Color::rgba8(255, 96, 160)),
      make(Color::rgba8(226, 58, 58), charcoal, FigureHair::None, black, FigureHat::Helmet, Color::rgba8(250, 250, 250),
           Color::rgba8(150, 100, 70)),
      make(Color::rgba8(245, 245, 240), Color::rgba8(60, 130, 90), FigureHair::None, black, FigureHat::None, {},
           Color::rgba8(120, 80, 56)),
      make(Color::rgba8(150, 214, 60), Color::rgba8(60, 90, 40), FigureHair::Ponytail, Color::rgba8(214, 80, 40),
           FigureHat::None, {}),
      make(Color::rgba8(110, 118, 140), Color::rgba8(40, 44, 60), FigureHair::Spiky, Color::rgba8(60, 140, 250),
           FigureHat::None, {}, Color::rgba8(250, 214, 186)),
  };
  // These indices count from 0, so s[1] is the character "CurrentChar" calls 2. They are tied to
  // the row positions above and must follow if a row moves.
  s[1].skirt = true;
  s[4].skirt = true;
  s[8].belly = true;
  s[8].build = 1.25f;
  s[2].build = 0.85f;
  s[10].build = 0.9f;
  s[7].build = 1.1f;
  return s;
}

}  // namespace

// Compares whole names, and the result is a position, not the number in the name: "Chr_v009Avatar"
// gives 6, since the names skip from 006 to 009.
int avatar_index(std::string_view avatar_name) {
  for (int i = 0; i < kCharacterCount; ++i) {
    if (kAvatarNames[static_cast<std::size_t>(i)] == avatar_name) return i;
  }
  return -1;
}

// An index out of range gets the first look, so the -1 avatar_index returns for an unknown name
// can be passed straight in.
const FigureStyle& character_style(int index) {
  // Built on the first call and never deleted, so the references handed out stay valid until the
  // program ends, even while other statics are being destroyed.
  static const auto* styles = new std::array<FigureStyle, kCharacterCount>(build_styles());
  if (index < 0 || index >= kCharacterCount) index = 0;
  return (*styles)[static_cast<std::size_t>(index)];
}

// One graph is built on the first call and shared: callers get a copy of the pointer, not of the
// graph. The number in each pair is the "CurrentStat" value for that clip, so renumbering a state
// changes what existing values play.
std::shared_ptr<const AnimatorGraph> brawl_graph() {
  static const auto* graph = new std::shared_ptr<const AnimatorGraph>([] {
    const FigureState states[] = {{1, FigureClip::Idle},     {2, FigureClip::WalkEasy}, {3, FigureClip::WalkBrisk},
                                  {4, FigureClip::WalkSway}, {5, FigureClip::Grab},     {6, FigureClip::CarryOverhead},
                                  {7, FigureClip::Throw},    {8, FigureClip::Grabbed},  {9, FigureClip::Held}};
    return figure_graph("CurrentStat", states);
  }());
  return *graph;
}

Animator& build_character_model(Object& model, int index, std::shared_ptr<const AnimatorGraph> graph) {
  // character_style guards its own lookup, but index also picks from kAvatarNames below, so it has
  // to be brought into range here. Both then fall back to the same character.
  if (index < 0 || index >= kCharacterCount) index = 0;
  build_figure(model, character_style(index));
  Animator& anim = model.add_component<Animator>(std::move(graph));
  anim.set_avatar_name(std::string(kAvatarNames[static_cast<std::size_t>(index)]));
  return anim;
}

}  // namespace pb::arena

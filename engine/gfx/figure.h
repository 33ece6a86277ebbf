// Procedural figures: stylised characters of rigid parts built from primitives, and the clips
// that pose them (idle, walks, grab, carry, throw, being grabbed and held, sitting, cheering).
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/core/color.h"
#include "engine/core/object.h"

namespace pb {

enum class FigureHair { None, Short, Long, Ponytail, Spiky, Bun };
enum class FigureHat { None, Cap, TopHat, Beanie, Crown, PartyHat, Helmet };

// What tells one figure from another at a glance: colours, hair, hat and build.
struct FigureStyle {
  Color skin = Color::rgba8(241, 194, 160);
  Color shirt = Color::rgba8(66, 133, 244);
  Color trousers = Color::rgba8(52, 58, 80);
  Color shoes = Color::rgba8(40, 40, 46);
  Color hair_color = Color::rgba8(84, 52, 32);
  Color hat_color = Color::rgba8(230, 60, 60);
  FigureHair hair = FigureHair::Short;
  FigureHat hat = FigureHat::None;
  bool skirt = false;      // a flared skirt over the top of the legs
  bool belly = false;      // a rounder middle
  float build = 1.0f;      // body and limb width; 0.8 slim … 1.3 broad
  float head_size = 1.0f;  // head scale; big heads read better at phone size
};

// The parts every figure has, as paths from the figure's root, so clips and game code can find
// them. The root's origin is between the feet; the figure faces +z and stands kFigureHeight tall.
namespace figure_parts {
inline constexpr std::string_view hips = "Hips";
inline constexpr std::string_view torso = "Hips/Torso";
inline constexpr std::string_view head = "Hips/Torso/Head";
inline constexpr std::string_view arm_left = "Hips/Torso/ArmL";
inline constexpr std::string_view arm_right = "Hips/Torso/ArmR";
inline constexpr std::string_view leg_left = "Hips/LegL";
inline constexpr std::string_view leg_right = "Hips/LegR";
}  // namespace figure_parts

inline constexpr float kFigureHeight = 1.95f;  // to the top of the head, without a hat
inline constexpr float kFigureHipHeight = 0.8f;
// The cross-fade of figure graphs: long enough that a pose never snaps, short enough to answer at once.
inline constexpr float kFigureCrossFade = 0.15f;

// Builds the parts under `root` (which keeps its own transform and components): every part
// draws with a MeshRenderer whose shared material holds the part's colour. Meshes and materials
// are shared between figures of the same sizes and colours.
void build_figure(Object& root, const FigureStyle& style);

enum class FigureClip {
  Idle,
  WalkEasy,       // an unhurried stroll
  WalkBrisk,      // a quick, leaning jog
  WalkSway,       // a rolling waddle with the arms out
  Grab,           // reaching forward and closing on something
  CarryOverhead,  // arms up, holding something over the head
  Throw,          // from overhead, a forward heave
  Grabbed,        // startled, arms up, legs kicking
  Held,           // lying flat, flailing
  Sit,            // seated with the legs forward, hands at the sides
  SitCheer,       // seated, arms waving overhead
  Cheer,          // standing, arms up, hopping
  Count
};

[[nodiscard]] std::string_view figure_clip_name(FigureClip clip);
// Shared and immutable; every clip keys all seven parts, so any clip cross-fades cleanly into any other.
[[nodiscard]] std::shared_ptr<const AnimationClip> figure_clip(FigureClip clip);

// One state per entry, entered from any state (with the cross-fade) while the int parameter
// equals the entry's value; the first entry is the default state and its value the parameter's
// default. An Animator on the figure's root plays it.
struct FigureState {
  int value = 0;
  FigureClip clip = FigureClip::Idle;
};
[[nodiscard]] std::shared_ptr<const AnimatorGraph> figure_graph(std::string parameter,
                                                                std::span<const FigureState> states,
                                                                float fade = kFigureCrossFade);

}  // namespace pb

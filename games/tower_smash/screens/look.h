// The tower game's look, and the few ways its screens make texts and buttons on the collection's
// interface kit. Positions are fractions of the parent (y up); sizes are canvas units.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/color.h"
#include "engine/ui/build.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"

namespace pb::tower::screens {

inline constexpr Color kInk{0.16f, 0.17f, 0.26f, 1.0f};
inline constexpr Color kWhite = Color::white();
inline constexpr Color kCard{1.0f, 0.99f, 0.97f, 0.97f};
inline constexpr Color kShade{0.06f, 0.06f, 0.14f, 0.55f};
inline constexpr Color kAccent{0.98f, 0.29f, 0.44f, 1.0f};
inline constexpr Color kGood{0.24f, 0.74f, 0.52f, 1.0f};
inline constexpr Color kSoft{0.91f, 0.92f, 0.96f, 1.0f};
inline constexpr Color kGold{1.0f, 0.76f, 0.24f, 1.0f};
inline constexpr Color kOff{0.62f, 0.64f, 0.72f, 1.0f};
inline constexpr Color kShare{0.35f, 0.55f, 0.95f, 1.0f};

// A card on a shade that takes every touch around it.
[[nodiscard]] ui::PanelStyle card_style(bool shaded = true);
// A wide button with a caption from the word tables.
[[nodiscard]] ui::ButtonStyle caption_style(const Color& face);
// A round button of `size` carrying an icon.
[[nodiscard]] ui::ButtonStyle icon_style(const Color& face, const Color& ink, const char* icon, float size);

// A child of `parent` of `size` x `size` centred on `at`.
Object& square(Object& parent, const std::string& name, vec2 at, float size);
Text& text(Object& parent, const std::string& name, vec2 lo, vec2 hi, std::string_view s, int size,
           const Color& colour = kInk, bool bold = true);
// A text filled from the word tables at the first frame.
Text& word(Object& parent, const std::string& name, vec2 lo, vec2 hi, std::string_view key, int size,
           const Color& colour = kInk, bool bold = true);
// A wide button whose caption is the word `key`, with an optional icon at its left.
Button& caption_button(Object& parent, const std::string& name, vec2 lo, vec2 hi, const Color& face,
                       std::string_view key, const char* icon, const std::string& operation, std::function<void()> fn);
Button& icon_button(Object& parent, const std::string& name, vec2 at, float size, const Color& face, const Color& ink,
                    const char* icon, const std::string& operation, std::function<void()> fn);
// The collection's way home, as a round button.
void home_button(Object& parent, vec2 at, float size);

}  // namespace pb::tower::screens

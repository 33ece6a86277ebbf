// The wheel game's look and the few placing helpers its screens share: every element sits at a
// point of its parent (anchor) with a fixed size in canvas units, so the screens keep their shape
// on tall and wide windows alike; buttons and cards come from the collection's interface kit in
// the game's own styles.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/color.h"
#include "engine/core/object.h"
#include "engine/ui/build.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"

namespace pb::wheel::screens {

inline constexpr Color kInk = Color::rgba8(40, 44, 72);
inline constexpr Color kSoftInk = Color::rgba8(110, 116, 140);
inline constexpr Color kCard = Color::white();
inline constexpr Color kShade = Color{0.08f, 0.09f, 0.18f, 0.55f};
inline constexpr Color kPrimary = Color::rgba8(255, 92, 122);
inline constexpr Color kSecondary = Color::rgba8(88, 120, 255);
inline constexpr Color kGreen = Color::rgba8(54, 196, 120);
inline constexpr Color kSoft = Color::rgba8(236, 239, 248);
inline constexpr Color kGemBlue = Color::rgba8(64, 200, 255);
inline constexpr Color kHeart = Color::rgba8(255, 72, 96);
inline constexpr Color kGold = Color::rgba8(255, 196, 60);
inline constexpr Color kSky = Color::rgba8(198, 220, 255);

// A child of `parent` of `size` canvas units whose pivot sits `pos` away from the parent's `anchor`.
Object& at(Object& parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size, vec2 pivot = {0.5f, 0.5f});
// A child over the whole parent.
Object& fill(Object& parent, const std::string& name);
// A rounded plate drawn on `o`; only one that `receives` catches touches.
Image& plate(Object& o, const Color& colour, float radius = 48.0f, bool receives = true);
Text& text(Object& parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size, std::string_view s, int font,
           const Color& colour = kInk, bool bold = true);
Image& icon(Object& parent, const std::string& name, vec2 anchor, vec2 pos, float side, const char* sprite,
            const Color& colour);

// A kit button in the game's style with `face` (an icon alone when the caption is empty), placed
// as `at` places an element.
Button& button(Object& parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size, const Color& face,
               std::string_view caption, const char* icon_name, const std::string& operation, std::function<void()> fn);
// A round icon button with a short label under it (the menu's row).
Button& labelled_icon(Object& parent, const std::string& name, vec2 pos, const char* icon_name, std::string_view label,
                      const std::string& operation, std::function<void()> fn);

// A full-screen shade that catches touches, with a white card of `card_size` in the middle.
ui::Panel dialog(Object& canvas, const std::string& name, vec2 card_size);
// A banner that lets touches through (intro, level complete, notices): a card of `size` at `anchor`.
ui::Panel banner(Object& canvas, const std::string& name, vec2 anchor, vec2 size, const Color& colour);
// A one-line notice on a banner, hidden until shown.
Object& notice(Object& parent, const std::string& name, vec2 anchor, std::string_view caption, const Color& colour);

// The control that shows or hides `target`.
std::function<void()> show_action(Object& target, bool on);
// The collection's way home, as a round button.
void home_button(Object& parent, vec2 anchor, vec2 pos, float side);
// The text shows the stored int and follows it whenever it changes.
void follow_store(Text& text, const char* key);

}  // namespace pb::wheel::screens

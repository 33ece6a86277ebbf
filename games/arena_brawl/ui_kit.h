// The brawl's interface pieces: stretched rects, texts, images and buttons in its own look.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/color.h"
#include "engine/core/object.h"
#include "engine/ui/build.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"

namespace pb::arena::ui {

inline constexpr Color kInk{0.16f, 0.15f, 0.26f, 1.0f};
inline constexpr Color kCream{1.0f, 0.98f, 0.94f, 1.0f};
inline constexpr Color kShade{0.10f, 0.10f, 0.22f, 0.55f};
inline constexpr Color kGo = Color::rgba8(255, 176, 32);
inline constexpr Color kBlue = Color::rgba8(70, 140, 250);
inline constexpr Color kSoft{0.94f, 0.95f, 1.0f, 0.92f};

using pb::ui::image;
using pb::ui::span;
// The brawl's texts are bold ink unless told otherwise.
inline Text& text(Object& parent, const std::string& name, vec2 lo, vec2 hi, std::string_view s, int size,
                  bool bold = true, const Color& colour = kInk) {
  return pb::ui::text(parent, name, lo, hi, s, size, bold, colour);
}
// A text with a darker copy behind it, readable over the bright arenas.
Text& outlined_text(Object& parent, const std::string& name, vec2 lo, vec2 hi, std::string_view s, int size,
                    const Color& colour = Color::white());
Button& button(Object& parent, const std::string& name, vec2 lo, vec2 hi, const Color& colour, std::string_view caption,
               const char* icon, const std::string& operation, std::function<void()> fn, int font_size = 60);
// The collection's way home, as a round button in a corner.
void home_button(Object& parent, vec2 anchor, float size = 130.0f);
Object& canvas(Engine& engine, const std::string& name = "Canvas");

}  // namespace pb::arena::ui

// Building interfaces in code: elements placed as fractions of their parent's rect, the way every
// scene builder lays out its screens.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/color.h"
#include "engine/core/object.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"

namespace pb::ui {

// A child of `parent` spanning the fractions lo..hi of its rect (y up from the bottom-left), grown
// by `extra` canvas units, with its pivot at its centre (so a press look scales it about its middle).
Object& span(Object& parent, const std::string& name, vec2 lo, vec2 hi, vec2 extra = vec2(0.0f));
// A text spanning lo..hi of `parent`.
Text& text(Object& parent, const std::string& name, vec2 lo, vec2 hi, std::string_view s, int size, bool bold,
           const Color& colour);
// An image spanning lo..hi of `parent`; only one that `receives` catches touches.
Image& image(Object& parent, const std::string& name, vec2 lo, vec2 hi, const Color& colour, const char* sprite = "",
             bool receives = false);

// How a game's buttons look: each game fills one (or a few) with its own colours and keeps them
// beside its screens, so every button of the game is made the same way.
struct ButtonStyle {
  Color face = Color::rgba8(255, 176, 32);
  Color ink = Color::white();  // caption and icon
  float corner = 36.0f;        // canvas units of rounding; 0: square
  float depth = 12.0f;         // canvas units of the darker lip under the face, onto which it sinks when pressed
  float lip_shade = 0.68f;     // the lip's brightness against the face's
  int font_size = 60;
  bool bold = true;
  const char* icon = "";     // an icon name ("icon/home"); drawn in place of an empty caption
  float icon_margin = 0.2f;  // the icon's inset, a fraction of the button on each side
};

// A button spanning lo..hi of `parent`: a lip, a face that sinks onto it while pressed, and the
// caption (or the style's icon when the caption is empty), bound to `operation`.
Button& button(Object& parent, const std::string& name, vec2 lo, vec2 hi, const ButtonStyle& style,
               std::string_view caption, const std::string& operation, std::function<void()> fn);

// How a game's panels (cards, dialogs, windows) look.
struct PanelStyle {
  Color card = Color::white();
  float corner = 48.0f;                   // canvas units of rounding
  float depth = 14.0f;                    // canvas units of the soft drop shadow under the card; 0: none
  Color shadow{0.0f, 0.0f, 0.0f, 0.22f};  // that shadow's colour
  Color shade = Color::clear();           // a dim over the whole parent behind the card; clear: none
};

// A panel: `root` spans the whole parent (carrying the shade, which catches every touch that misses
// the card, when the style has one) and `card`, spanning lo..hi of the parent, holds the content.
// Showing or hiding the root shows or hides both.
struct Panel {
  Object& root;
  Object& card;
};
Panel panel(Object& parent, const std::string& name, vec2 lo, vec2 hi, const PanelStyle& style);

}  // namespace pb::ui

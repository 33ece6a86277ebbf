// Building interfaces in code: elements placed as fractions of their parent's rect, the way every
// scene builder lays out its screens.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/color.h"
#include "engine/core/object.h"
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

}  // namespace pb::ui

// The facade's look on the collection's interface kit: its ink, its button and card styles, the
// way home.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/build.h"
#include "games/facade_colouring/screens/screens.h"

namespace pb::facade::screens {

// The facade's buttons: a deep blue for the way on, a soft grey-white for everything else.
ui::ButtonStyle main_button();
ui::ButtonStyle soft_button(const char* icon = "");
// Its cards: warm paper, well rounded, over `shade`.
ui::PanelStyle card_style(const Color& shade);

Text& ink_text(Object& parent, const std::string& name, vec2 lo, vec2 hi, std::string_view s, int size, bool bold,
               const Color& colour = kInk);
// A kit button, with `icon` drawn before the caption when both are given.
Button& button(Object& parent, const std::string& name, vec2 lo, vec2 hi, const ui::ButtonStyle& style,
               std::string_view caption, const char* icon, const std::string& operation, std::function<void()> fn);
void home_button(Object& parent, vec2 lo, vec2 hi);
// An operation of the level's controller, for a control: nothing once the controller is gone.
std::function<void()> call(GameManager& gm, void (GameManager::*op)());
// Breaks a message into lines of about `width` characters at spaces (the text element does not wrap).
std::vector<std::string> wrap(std::string_view text, std::size_t width);

}  // namespace pb::facade::screens

// Drawing the immediate-mode GUI's items through Dear ImGui's OpenGL3 backend (windowed host only).
#pragma once

#include "engine/ui/gui.h"

namespace pb::imgui_layer {

// Creates the ImGui context and the OpenGL3 backend on the current GL context; false (logged)
// when the backend cannot start.
bool start();
// One ImGui frame showing the last pass's items; the GL context must be current.
void draw(const Gui& gui, vec2 screen_size);
void stop();

}  // namespace pb::imgui_layer

// ImGui draws what the GUI pass laid out; the pass itself decides every button press, so the result
// does not depend on whether ImGui runs.
#include "engine/ui/imgui_layer.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include "engine/core/log.h"

namespace pb::imgui_layer {

namespace {
// Set only after both the context and the backend are up; draw and stop do nothing while it is
// false.
bool g_started = false;

ImU32 to_imgui(const Color& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }
}  // namespace

bool start() {
  if (g_started) return true;
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini in the working folder
  if (!ImGui_ImplOpenGL3_Init("#version 300 es")) {
    Log::error("UI: the ImGui OpenGL3 backend did not start; immediate-mode items are drawn with the batch");
    // Undoes the context creation, so a later start() can try again from the beginning.
    ImGui::DestroyContext();
    return false;
  }
  g_started = true;
  return true;
}

void draw(const Gui& gui, vec2 screen_size) {
  if (!g_started) return;
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(screen_size.x, screen_size.y);
  // Nothing drawn here is animated, so a fixed step will do; ImGui expects it to be positive.
  io.DeltaTime = 1.0f / 60.0f;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
  // The foreground list needs no ImGui window. Items are added in call order, so later ones cover
  // earlier ones.
  ImDrawList* list = ImGui::GetForegroundDrawList();
  ImFont* font = ImGui::GetFont();
  for (const Gui::Item& item : gui.items()) {
    const ImVec2 lo(item.rect.x, item.rect.y);
    const ImVec2 hi(item.rect.x + item.rect.w, item.rect.y + item.rect.h);
    if (item.is_button) {
      list->AddRectFilled(lo, hi, ImGui::GetColorU32(ImGuiCol_Button), 4.0f);
    }
    const float size = static_cast<float>(item.style.font_size);
    const char* begin = item.text.data();
    const char* end = begin + item.text.size();
    // Measuring stops at the rect's width, so centred or right-aligned text that is too long still
    // starts inside the left edge, and the clip rect cuts off the rest. In a rect 200 wide, text
    // 120 wide is centred 40 from the left.
    const ImVec2 extent = font->CalcTextSizeA(size, item.rect.w, 0.0f, begin, end);
    float x = lo.x;
    if (item.style.align == Gui::Align::Center) x = lo.x + (item.rect.w - extent.x) * 0.5f;
    if (item.style.align == Gui::Align::Right) x = hi.x - extent.x;
    const float y = lo.y + (item.rect.h - extent.y) * 0.5f;
    const ImVec4 clip(lo.x, lo.y, hi.x, hi.y);
    list->AddText(font, size, ImVec2(x, y), to_imgui(item.style.color), begin, end, 0.0f, &clip);
  }
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void stop() {
  if (!g_started) return;
  // The backend keeps its state in the ImGui context, so it must shut down before the context is
  // destroyed.
  ImGui_ImplOpenGL3_Shutdown();
  ImGui::DestroyContext();
  g_started = false;
}

}  // namespace pb::imgui_layer

// The UI system: routes pointer and typed input to UI elements, runs the immediate-mode GUI and
// draws every canvas.
#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/gfx/batch2d.h"
#include "engine/ui/controls.h"
#include "engine/ui/gui.h"
#include "engine/ui/pointer.h"
#include "engine/ui/ui_rect.h"

namespace pb {

enum class PointerPhase { Down, Move, Up };

class UiSystem : public System {
 public:
  static constexpr int kMaxPointers = 10;

  explicit UiSystem(Engine& engine);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // The window in pixels; canvases scale to it. Hosts set it at start-up and on resize.
  void set_screen_size(vec2 pixels) { screen_size_ = pixels; }
  [[nodiscard]] vec2 screen_size() const { return screen_size_; }

  // --- input. on_input pulls the frame's touches, text and keys from the input module; these
  // entry points are what it calls, and what tests call directly.
  void pointer(PointerPhase phase, int pointer_id, vec2 screen_position);
  // The system took the touch away: the handler gets its up, and there is no click.
  void cancel_pointer(int pointer_id);
  void type_text(std::string_view utf8);
  void key_backspace();
  void key_enter();

  // The top receiving object under a screen point (nullptr over nothing): what a press there
  // would hit.
  [[nodiscard]] Object* hit_test(vec2 screen_position) const;
  // Something drawn over the control's centre (a card, a shade, another control) would take a
  // press there instead of it.
  [[nodiscard]] bool covered(const Control& control) const;
  // The top receiving object under the pointer (nullptr when it is up or over nothing).
  [[nodiscard]] Object* pointer_over(int pointer_id = 0) const;
  // True while a pointer that went down over a receiving UI element is held: the game should not
  // also treat that press as a press on the play area.
  [[nodiscard]] bool pointer_on_ui(int pointer_id = 0) const;
  [[nodiscard]] TextField* focused_field() const { return focused_.get(); }
  // Input fields call this as they gain and lose focus; focusing one ends the other's edit.
  void focus_field(TextField* field);

  // --- automation: a control bound to `operation` in the active scene.
  enum class Lookup { Found, Missing, Hidden };
  struct ControlLookup {
    Lookup result = Lookup::Missing;
    vec2 center{0.0f};  // window pixels
  };
  // Prefers a control that can be pressed: active, enabled, interactable, and its centre hits the
  // control itself (not something covering it). Immediate-mode buttons match by caption.
  [[nodiscard]] ControlLookup find_control(std::string_view operation) const;

  // The GUI of the last pass.
  [[nodiscard]] const Gui& gui() const { return *gui_; }

  // Where canvases and the GUI draw: the renderer's batch, which it flushes after the 3D pass.
  // Without one the system fills a batch of its own that is cleared each frame (headless runs,
  // tests reading what was drawn).
  void set_batch(Batch2D* batch);
  [[nodiscard]] Batch2D& batch();

  // Immediate-mode items are drawn through ImGui's OpenGL3 backend from now on (the windowed host
  // calls this once its GL context is current); the renderer then calls render_imgui after it has
  // flushed the batch, so the GUI lies over everything.
  void enable_imgui_drawing();
  void render_imgui();

  // --- feedback
  // The click every button and toggle makes, at this volume (0 silences it). Every scene starts at
  // 1; a game with a sound setting applies it when its scene starts and whenever it changes.
  void set_click_volume(float volume) { click_volume_ = volume; }
  [[nodiscard]] float click_volume() const { return click_volume_; }
  void play_click();
  // The next scene opens under a cover of `colour` that fades away over `seconds` of real time:
  // a soft change of screen, with no delay before the scene loads.
  void cover_next_scene(const Color& colour, float seconds = 0.35f);
  // How much of the screen the cover hides now, 0..1.
  [[nodiscard]] float cover_alpha() const;

  void on_input() override;
  void frame_pass(float scaled_dt, float unscaled_dt) override;
  void render() override;
  void on_scene_built() override;
  void on_scene_unloaded() override;

  // Canvases register while enabled.
  void add_canvas(Canvas& c);
  void remove_canvas(Canvas& c);
  // Sorted by sort_order, then registration order: the draw order (last on top).
  [[nodiscard]] const std::vector<Canvas*>& canvases() const;

 private:
  struct PointerState {
    bool down = false;
    vec2 position{0.0f};
    vec2 press_position{0.0f};
    Ref<Object> pressed;     // receiving object hit at the down
    Ref<Component> handler;  // the handler that took the down
  };
  void run_gui();
  void draw_object(Object& o, const ui::LayoutFrame& parent, float scale, vec2 screen, float alpha, bool root);
  void draw_image(const Image& img, const ScreenRect& full, const Color& colour, float scale);
  void draw_rounded(const ScreenRect& rect, const Color& colour, float radius);
  std::string_view bold_name(const std::string& font);

  Engine& engine_;
  vec2 screen_size_{540.0f, 960.0f};
  std::array<PointerState, kMaxPointers> pointers_{};
  Ref<TextField> focused_;
  mutable std::vector<Canvas*> canvases_;
  mutable bool canvases_sorted_ = true;
  std::unique_ptr<Gui> gui_;
  // The primary pointer's press and release of this frame, for the GUI pass.
  bool gui_released_ = false;
  vec2 gui_press_at_{0.0f};
  vec2 gui_release_at_{0.0f};
  Batch2D* batch_ = nullptr;
  std::unique_ptr<Batch2D> own_batch_;
  std::string bold_cache_key_;
  std::string bold_cache_;
  std::shared_ptr<Texture> disc_;  // the rounded images' corners
  bool imgui_ = false;
  float click_volume_ = 1.0f;
  Ref<Object> click_player_;
  struct Cover {
    Color colour;
    float seconds = 0.0f;
    float left = 0.0f;  // seconds of fade still to run
    bool pending = false;
  } cover_;
};

}  // namespace pb

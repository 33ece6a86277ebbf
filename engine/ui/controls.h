// Interactive UI controls: buttons, toggles (with groups) and input fields, each bindable to a named
// operation that the scene dump exports and input scripts press.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/motion/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer.h"

namespace pb {

// The common part of controls: interactable state and the name of the operation bound to it.
class Control : public Behaviour, public PointerHandler {
 public:
  bool interactable = true;
  // Buttons and toggles answer a press with a look (they shrink a little and darken while held)
  // and a click sound; a control with feedback of its own turns this off.
  bool press_feedback = true;

  // Interactable itself, and every group above it interactable.
  [[nodiscard]] bool is_interactable() const;
  // Active, enabled, interactable and not covered by anything that would take a press at its
  // centre (a card over a panel): what a script's `press` requires.
  [[nodiscard]] bool can_be_pressed() const;
  [[nodiscard]] const std::string& operation() const { return operation_; }
  void describe(DumpFields& out) const override;
  // A child that carries the control's face: while pressed it sinks by `depth` canvas units (onto
  // the lip drawn under it) and takes the darker shade in place of the control's own graphic.
  void sink_on_press(Object& face, float depth);

 protected:
  // The press look and sound, for the controls that use them.
  void show_pressed(bool down);
  void sound_click() const;
  void on_disable() override { show_pressed(false); }

  std::string operation_;

 private:
  void scale_look(const vec3& scale, float seconds, Ease ease);

  vec3 rest_scale_{1.0f};
  Color rest_color_;
  Color pressed_color_;
  bool shown_pressed_ = false;
  Ref<Object> sink_face_;
  float sink_depth_ = 0.0f;
  float sink_rest_y_ = 0.0f;
  TweenHandle press_tween_;  // the look's scale tween; a quick second press keeps the rest scale
};

class Button : public Control {
 public:
  // Raised on a click that was released over the button while it is interactable.
  Event<> on_click;

  // Subscribes `fn` and names the operation it stands for; a second bind renames.
  Button& bind(std::string operation, std::function<void()> fn);
  // A click from code (not a pointer), subject to the same interactable rule.
  void click();

  void on_pointer_down(const PointerEvent& e) override;
  void on_pointer_up(const PointerEvent& e) override;
  void on_pointer_click(const PointerEvent& e) override;
};

class Toggle;

// At most one toggle of a group is on; with allow_switch_off, clicking the one that is on turns it off.
class ToggleSet : public Component {
 public:
  bool allow_switch_off = false;
  [[nodiscard]] bool any_on() const;
  [[nodiscard]] Toggle* active_toggle() const;

 private:
  friend class Toggle;
  void turned_on(Toggle& t);
  std::vector<Ref<Toggle>> members_;
};

class Toggle : public Control {
 public:
  // Raised with the new state whenever it changes (not when set to the state it already has).
  Event<bool> on_value_changed;
  // The graphic shown while on (hidden while off); optional. Setting the state, and enabling the
  // toggle, bring it in line.
  Ref<Graphic> checkmark;

  [[nodiscard]] bool is_on() const { return is_on_; }
  // notify false changes the state without raising on_value_changed (restoring saved state).
  void set_is_on(bool on, bool notify = true);
  void set_group(ToggleSet* group);
  [[nodiscard]] ToggleSet* group() const { return group_.get(); }
  Toggle& bind(std::string operation, std::function<void(bool)> fn);

  void on_enable() override;
  void on_destroy() override;
  void on_pointer_down(const PointerEvent& e) override;
  void on_pointer_up(const PointerEvent& e) override;
  void on_pointer_click(const PointerEvent& e) override;
  // The operation, and "is_on" as "true" / "false".
  void describe(DumpFields& out) const override;

 private:
  void show_state();
  bool is_on_ = false;
  Ref<ToggleSet> group_;
};

// A one-line text entry. A click focuses it; while focused it takes typed text, backspace and enter
// from the UI system. Editing ends on enter, on a press anywhere else, or when the field is disabled;
// on_end_edit then carries the text.
// The first `count` characters (code points) of a UTF-8 text, cut on a character boundary: how a
// text read from outside (a store, a list) is shown where a field of that many characters takes it.
[[nodiscard]] std::string_view first_characters(std::string_view utf8, std::size_t count);

class TextField : public Control {
 public:
  Event<const std::string&> on_end_edit;
  Event<const std::string&> on_value_changed;
  // Shows the text; and the placeholder, shown while the text is empty. Both optional.
  Ref<Text> text_component;
  Ref<Text> placeholder;
  int character_limit = 0;  // 0: no limit

  [[nodiscard]] const std::string& text() const { return text_; }
  // Sets the text from code, caret at its end, without raising events.
  void set_text(std::string_view s);
  [[nodiscard]] std::size_t caret() const { return caret_; }
  [[nodiscard]] bool focused() const { return focused_; }
  void focus();
  // Ends editing (raising on_end_edit) if focused.
  void end_edit();
  TextField& bind(std::string operation, std::function<void(const std::string&)> fn);

  // Typed input, applied only while focused. Text is UTF-8; backspace removes one code point.
  void type(std::string_view utf8);
  void backspace();
  void submit() { end_edit(); }

  void on_disable() override;
  void on_pointer_click(const PointerEvent& e) override;

 private:
  void refresh();
  std::string text_;
  std::size_t caret_ = 0;
  bool focused_ = false;
};

}  // namespace pb

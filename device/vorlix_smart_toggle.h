// A sliding on/off switch: the knob slides to its side and the labels, icon and knob take the state's colours.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/motion/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer.h"

namespace pb::device {

class VorlixSmartToggle : public Behaviour, public PointerHandler {
 public:
  bool defaultState = false;
  Ref<UiRect> movableElement;
  Ref<Graphic> movableElementGraphic;
  Ref<Text> enableText;
  Ref<Text> disableText;
  Color activeOnTextColor = Color::white();
  Color activeOffTextColor = Color::white();
  Color disabledTextColor = Color::white();
  Ref<Graphic> icon;
  Event<bool> OnStateChanged;
  bool state = false;
  Ref<UiRect> rectTransform;
  float offsetValue = 0.0f;
  bool isBusy = false;
  Tween animationTweenCase;
  bool isInited = false;

  [[nodiscard]] bool State() const { return state; }
  // Places the knob and colours everything without raising OnStateChanged.
  void Init(bool initState);
  // Raises OnStateChanged at once, even for the state it already has (unless that slide runs).
  void SetState(bool newState);
  void SetStateImmediately(bool newState);
  void Toggle() { SetState(!state); }

  void on_create() override;
  void on_pointer_down(const PointerEvent& /*e*/) override {}
  void on_pointer_up(const PointerEvent& /*e*/) override { Toggle(); }

 private:
  void paint();
  [[nodiscard]] vec2 knob_position() const { return {state ? offsetValue : -offsetValue, 0.0f}; }
};

}  // namespace pb::device

// The press-animated button base: a scale tween or animator triggers, and a click that the
// finger cancels by sliding off the pressed object.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/anim/animator.h"
#include "engine/motion/tween.h"
#include "engine/ui/controls.h"

namespace pb::device {

// A Control, so the scene dump and input scripts find it by its bound operation; the
// inherited `interactable` is the button's own flag (Interactable() also tints).
class VorlixBaseButton : public Control {
 public:
  enum class AnimationType { Tween = 0, Animator = 1 };

  Color normalColor = Color::white();
  Color disabledColor = Color::white();
  Ref<Graphic> graphic;
  Ref<UiGroup> canvasGroup;
  AnimationType animationType = AnimationType::Tween;
  Ref<Animator> animator;
  std::string pointerDownTrigger = "PointerDown";
  std::string pointerUpTrigger = "PointerUp";
  Tween tween;
  bool isClickCanceled = false;
  int pointerDownTriggerParameter = 0;
  int pointerUpTriggerParameter = 0;
  // Identity of the object under the finger at the last press.
  std::uintptr_t lastPointerDownObjectHash = 0;

  [[nodiscard]] bool Interactable() const { return interactable; }
  void SetInteractable(bool value);
  [[nodiscard]] bool EnableAnimator() const;
  void SetEnableAnimator(bool value);
  void OnInteractableChange() { SetInteractable(interactable); }
  void PointerDownAnimation();
  // Runs `callback` after the release animation, unless the click was cancelled or the button
  // is not interactable.
  virtual void OnClick(std::function<void()> callback);

  void on_pointer_up(const PointerEvent& e) override;
  void on_pointer_down(const PointerEvent& e) override;
  void on_create() override;

 private:
  Routine delayed_click(std::function<void()> callback);
};

}  // namespace pb::device

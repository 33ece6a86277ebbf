// Press and release animations and the cancellable click.
#include "device/vorlix_base_button.h"

#include "engine/core/log.h"

namespace pb::device {

namespace {
// The address serves only for comparison and is never turned back into a pointer, so it may
// outlast the object.
std::uintptr_t identity(const Object* o) { return reinterpret_cast<std::uintptr_t>(o); }
}  // namespace

void VorlixBaseButton::on_create() {
  // The names are hashed once, here: changing a trigger name or switching to Animator later leaves
  // the old parameters in place.
  if (animationType == AnimationType::Animator) {
    pointerDownTriggerParameter = Animator::string_to_hash(pointerDownTrigger);
    pointerUpTriggerParameter = Animator::string_to_hash(pointerUpTrigger);
  }
}

void VorlixBaseButton::SetInteractable(bool value) {
  interactable = value;
  if (graphic) graphic->color = value ? normalColor : disabledColor;
  if (canvasGroup) canvasGroup->set_alpha(value ? 1.0f : disabledColor.a);
}

bool VorlixBaseButton::EnableAnimator() const { return animator && animator->enabled(); }

void VorlixBaseButton::SetEnableAnimator(bool value) {
  Log::info("Enable property: {}", value ? "True" : "False");
  if (animator) animator->set_enabled(value);
}

void VorlixBaseButton::on_pointer_down(const PointerEvent& e) {
  lastPointerDownObjectHash = identity(e.current);
  PointerDownAnimation();
}

void VorlixBaseButton::PointerDownAnimation() {
  // Ends the running animation first, even on a disabled button, so that two scale tweens never
  // work on the same graphic.
  if (tween.is_active()) tween.complete();
  if (!interactable) return;
  if (animationType == AnimationType::Animator) {
    if (animator) animator->set_trigger(pointerDownTriggerParameter);
    return;
  }
  if (graphic) tween = tweens(engine()).scale(graphic->object(), 0.9f, 0.04f).ease(Ease::QuadOut).unscaled();
}

void VorlixBaseButton::on_pointer_up(const PointerEvent& e) {
  // A release over nothing, or over another object than the one pressed, cancels the click.
  isClickCanceled = e.current == nullptr || identity(e.current) != lastPointerDownObjectHash;
  // The base has no action of its own, but the call is virtual, so a derived button can supply one
  // in its override.
  OnClick(nullptr);
}

void VorlixBaseButton::OnClick(std::function<void()> callback) {
  if (tween.is_active()) tween.complete();
  if (!interactable) return;
  // Taken now: a new press before the animation ends must not change whether this click counts.
  const bool cancelled = isClickCanceled;
  // A cancelled click loses only its callback; the release animation still plays and brings the
  // button back to full size.
  std::function<void()> run = cancelled ? std::function<void()>() : std::move(callback);
  if (animationType == AnimationType::Animator) {
    if (animator) animator->set_trigger(pointerUpTriggerParameter);
    start_routine(delayed_click(std::move(run)));
    return;
  }
  // With nothing to animate there is no completion to wait for, so the click runs at once.
  if (!graphic) {
    if (run) run();
    return;
  }
  tween = tweens(engine()).scale(graphic->object(), 1.0f, 0.04f).ease(Ease::QuadIn).unscaled().on_complete([run] {
    if (run) run();
  });
}

// The callback is taken by value so that the coroutine owns it across the wait; a reference could
// dangle by the time it resumes.
Routine VorlixBaseButton::delayed_click(std::function<void()> callback) {
  co_await seconds(0.075f);
  if (callback) callback();
}

}  // namespace pb::device

// The sliding toggle.
#include "device/vorlix_smart_toggle.h"

#include "engine/core/log.h"

namespace pb::device {

// Drives a two-state switch whose logical state changes at once while the knob catches up.
// SetState raises the event, slides the knob and recolours when the slide ends;
// SetStateImmediately does the same without a tween. Init has to come first, as it measures the
// offset that both knob positions use, and on_create runs it unless a caller already has.
void VorlixSmartToggle::on_create() {
  if (!isInited) Init(defaultState);
}

void VorlixSmartToggle::Init(bool initState) {
  if (movableElement) movableElementGraphic = movableElement->object().get_component<Graphic>();
  rectTransform = object().get_component<UiRect>();
  const float own = rectTransform ? rectTransform->size().x : 0.0f;
  const float knob = movableElement ? movableElement->size().x : 0.0f;
  // Half the free width is the travel to each side of the centre: a 100 wide toggle with a 40 wide
  // knob gives 30, so the knob rests at +30 or -30.
  offsetValue = (own - knob) * 0.5f;
  state = initState;
  if (movableElement) movableElement->anchored_position = knob_position();
  paint();
  isInited = true;
}

void VorlixSmartToggle::paint() {
  if (enableText) enableText->color = state ? activeOnTextColor : disabledTextColor;
  if (disableText) disableText->color = state ? disabledTextColor : activeOffTextColor;
  const Color& active = state ? activeOnTextColor : activeOffTextColor;
  if (icon) icon->color = active;
  if (movableElementGraphic) movableElementGraphic->color = active;
}

void VorlixSmartToggle::SetState(bool newState) {
  Log::info("Toggle. Current state: {}  new state: {}", state ? "True" : "False", newState ? "True" : "False");
  // Repeating the target of a running slide is dropped, while the opposite state gets through and
  // replaces the slide.
  if (isBusy && animationTweenCase.is_active() && newState == state) return;
  // The old slide must stop first, or two tweens would write the same knob position.
  animationTweenCase.kill();
  isBusy = true;
  state = newState;
  OnStateChanged.raise(state);
  UiRect* knob = movableElement.get();
  if (knob == nullptr) {
    paint();
    isBusy = false;
    return;
  }
  animationTweenCase = tweens(engine())
                           .tween_property<vec2>(
                               *knob, [knob] { return knob->anchored_position; },
                               [knob](vec2 p) { knob->anchored_position = p; }, knob_position(), 0.1f)
                           .ease(Ease::CubicOut)
                           .unscaled()
                           .on_complete([this] {
                             paint();
                             isBusy = false;
                           });
}

void VorlixSmartToggle::SetStateImmediately(bool newState) {
  if (newState == state) return;
  animationTweenCase.kill();
  isBusy = false;
  state = newState;
  OnStateChanged.raise(state);
  if (movableElement) movableElement->anchored_position = knob_position();
  paint();
}

}  // namespace pb::device

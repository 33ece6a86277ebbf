// Buttons, toggles and input fields: pointer reactions, bindings, focus and editing.
#include "engine/ui/controls.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/motion/tween.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace pb {

std::string_view first_characters(std::string_view utf8, std::size_t count) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) continue;  // inside a character
    if (characters++ == count) return utf8.substr(0, i);
  }
  return utf8;
}

bool Control::is_interactable() const { return interactable && ui::groups_interactable(object()); }

bool Control::can_be_pressed() const {
  if (!active_and_enabled() || !is_interactable()) return false;
  const UiSystem* ui = engine().system<UiSystem>();
  return ui == nullptr || !ui->covered(*this);
}

void Control::describe(DumpFields& out) const {
  if (!operation_.empty()) out.add("operation", operation_);
}

namespace {
constexpr float kPressedScale = 0.94f;
constexpr float kPressedShade = 0.86f;
}  // namespace

void Control::sink_on_press(Object& face, float depth) {
  sink_face_ = Ref<Object>(&face);
  sink_depth_ = depth;
}

void Control::scale_look(const vec3& scale, float seconds, Ease ease) {
  TweenSystem* tw = engine().system<TweenSystem>();
  if (tw == nullptr) {
    // An engine without tweens (a bare test world, a tool) still shows the press, only at once.
    object().set_local_scale(scale);
    return;
  }
  tw->kill(press_tween_);
  // Unscaled: a pause menu's buttons answer while the game's time stands still.
  press_tween_ = tw->scale(object(), scale, seconds).ease(ease).unscaled().handle();
}

void Control::show_pressed(bool down) {
  if (down == shown_pressed_) return;
  if (down && (!press_feedback || !can_be_pressed())) return;
  shown_pressed_ = down;
  Object& o = object();
  Object* sinking = sink_face_.get();
  Graphic* face = sinking ? sinking->get_component<Graphic>() : o.get_component<Graphic>();
  if (UiRect* r = sinking ? sinking->get_component<UiRect>() : nullptr) {
    if (down) sink_rest_y_ = r->anchored_position.y;
    r->anchored_position.y = down ? sink_rest_y_ - sink_depth_ : sink_rest_y_;
  }
  if (down) {
    const TweenSystem* tw = engine().system<TweenSystem>();
    if (tw == nullptr || !tw->is_active(press_tween_)) rest_scale_ = o.local_scale();
    scale_look(rest_scale_ * kPressedScale, 0.06f, Ease::QuadOut);
    if (face) {
      rest_color_ = face->color;
      pressed_color_ = Color{rest_color_.r * kPressedShade, rest_color_.g * kPressedShade,
                             rest_color_.b * kPressedShade, rest_color_.a};
      face->color = pressed_color_;
    }
  } else {
    scale_look(rest_scale_, 0.14f, Ease::BackOut);
    // A colour the game set while the finger was down is the game's; leave it.
    if (face && face->color == pressed_color_) face->color = rest_color_;
  }
}

void Control::sound_click() const {
  if (!press_feedback) return;
  if (UiSystem* ui = engine().system<UiSystem>()) ui->play_click();
}

Button& Button::bind(std::string operation, std::function<void()> fn) {
  operation_ = std::move(operation);
  if (fn) on_click.subscribe(std::move(fn));
  return *this;
}

void Button::click() {
  if (!active_and_enabled() || !is_interactable()) return;
  on_click.raise();
}

void Button::on_pointer_down(const PointerEvent& /*e*/) { show_pressed(true); }
void Button::on_pointer_up(const PointerEvent& /*e*/) { show_pressed(false); }

void Button::on_pointer_click(const PointerEvent& /*e*/) {
  if (can_be_pressed()) sound_click();
  click();
}

// --- toggles

bool ToggleSet::any_on() const { return active_toggle() != nullptr; }

Toggle* ToggleSet::active_toggle() const {
  for (const auto& t : members_) {
    if (Toggle* p = t.get(); p && p->is_on()) return p;
  }
  return nullptr;
}

void ToggleSet::turned_on(Toggle& on) {
  std::erase_if(members_, [](const Ref<Toggle>& t) { return !t; });
  // Walk a copy: a value-changed handler may move toggles between groups.
  const auto members = members_;
  for (const auto& t : members) {
    if (Toggle* p = t.get(); p && p != &on && p->is_on()) p->set_is_on(false);
  }
}

void Toggle::set_is_on(bool on, bool notify) {
  // The look follows even when the state does not change: a check image built visible must hide
  // for a toggle restored to off.
  const bool changed = on != is_on_;
  is_on_ = on;
  show_state();
  if (!changed) return;
  if (on) {
    if (ToggleSet* grp = group_.get()) grp->turned_on(*this);
  }
  if (notify) on_value_changed.raise(on);
}

void Toggle::set_group(ToggleSet* group) {
  if (ToggleSet* old = group_.get()) std::erase_if(old->members_, [this](const Ref<Toggle>& t) { return t == this; });
  group_ = group;
  if (group) {
    group->members_.emplace_back(this);
    if (is_on_) group->turned_on(*this);
  }
}

Toggle& Toggle::bind(std::string operation, std::function<void(bool)> fn) {
  operation_ = std::move(operation);
  if (fn) on_value_changed.subscribe(std::move(fn));
  return *this;
}

void Toggle::show_state() {
  if (Graphic* g = checkmark.get()) g->set_enabled(is_on_);
}

// A check image assigned after the state was set is brought in line here.
void Toggle::on_enable() { show_state(); }

void Toggle::on_destroy() { set_group(nullptr); }

void Toggle::describe(DumpFields& out) const {
  Control::describe(out);
  out.add("is_on", is_on_ ? "true" : "false");
}

void Toggle::on_pointer_click(const PointerEvent& /*e*/) {
  if (!active_and_enabled() || !is_interactable()) return;
  // In a group that must keep one on, clicking the one that is on changes nothing.
  if (is_on_ && group_ && !group_->allow_switch_off) return;
  sound_click();
  set_is_on(!is_on_);
}

void Toggle::on_pointer_down(const PointerEvent& /*e*/) { show_pressed(true); }
void Toggle::on_pointer_up(const PointerEvent& /*e*/) { show_pressed(false); }

// --- input fields

namespace {
UiSystem* ui_of(const Component& c) {
  Engine* e = c.object().engine();
  return e ? e->system<UiSystem>() : nullptr;
}
}  // namespace

void TextField::set_text(std::string_view s) {
  text_.assign(s.data(), s.size());
  caret_ = text_.size();
  refresh();
}

void TextField::focus() {
  if (focused_ || !can_be_pressed()) return;
  focused_ = true;
  caret_ = text_.size();
  if (UiSystem* ui = ui_of(*this)) ui->focus_field(this);
}

void TextField::end_edit() {
  if (!focused_) return;
  focused_ = false;
  if (UiSystem* ui = ui_of(*this); ui && ui->focused_field() == this) ui->focus_field(nullptr);
  // A copy: a handler may set the text (clearing the field after name entry is common).
  const std::string ended = text_;
  on_end_edit.raise(ended);
}

TextField& TextField::bind(std::string operation, std::function<void(const std::string&)> fn) {
  operation_ = std::move(operation);
  if (fn) on_end_edit.subscribe(std::move(fn));
  return *this;
}

void TextField::type(std::string_view utf8) {
  if (!focused_ || utf8.empty()) return;
  std::size_t added = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    // One code point at a time, so the limit never splits a character.
    std::size_t len = 1;
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead >= 0xF0)
      len = 4;
    else if (lead >= 0xE0)
      len = 3;
    else if (lead >= 0xC0)
      len = 2;
    if (i + len > utf8.size()) break;
    if (lead == '\n' || lead == '\r') {
      i += len;
      continue;
    }
    if (character_limit > 0) {
      std::size_t points = 0;
      for (char ch : text_) points += (static_cast<unsigned char>(ch) & 0xC0) != 0x80 ? 1 : 0;
      if (points >= static_cast<std::size_t>(character_limit)) break;
    }
    text_.insert(caret_, utf8.substr(i, len));
    caret_ += len;
    added += len;
    i += len;
  }
  if (added > 0) {
    refresh();
    on_value_changed.raise(text_);
  }
}

void TextField::backspace() {
  if (!focused_ || caret_ == 0) return;
  std::size_t start = caret_ - 1;
  while (start > 0 && (static_cast<unsigned char>(text_[start]) & 0xC0) == 0x80) --start;
  text_.erase(start, caret_ - start);
  caret_ = start;
  refresh();
  on_value_changed.raise(text_);
}

void TextField::on_disable() { end_edit(); }

void TextField::on_pointer_click(const PointerEvent& /*e*/) { focus(); }

void TextField::refresh() {
  if (Text* t = text_component.get()) t->set_text(text_);
  if (Text* p = placeholder.get()) p->set_enabled(text_.empty());
}

}  // namespace pb

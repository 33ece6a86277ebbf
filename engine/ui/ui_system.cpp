// Pointer routing, focus and typing, the immediate-mode pass and drawing of every canvas.
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sprite.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/icons.h"
#include "engine/ui/imgui_layer.h"

namespace pb {

namespace {
// The first enabled pointer handler on the object or its nearest ancestor that has one.
Component* handler_of(Object* o) {
  for (Object* p = o; p; p = p->parent()) {
    for (const auto& c : p->components()) {
      if (c->active_and_enabled() && dynamic_cast<PointerHandler*>(c.get())) return c.get();
    }
  }
  return nullptr;
}

PointerHandler* as_handler(Component* c) { return c ? dynamic_cast<PointerHandler*>(c) : nullptr; }

// Children are searched last to first: later siblings and deeper objects lie on top. Frames are
// passed down so each object's rect costs one step.
struct View {
  vec2 p;
  float scale;
  vec2 screen;
};

Object* hit_in(Object& o, const ui::LayoutFrame& parent, const View& v, bool root) {
  if (!o.effective_active()) return nullptr;
  const ui::Parts parts = ui::parts_of(o);
  // A nested canvas takes touches in its own sort order, not as part of this tree.
  if (parts.canvas && !root) return nullptr;
  if (parts.group && !parts.group->catches_touches) return nullptr;
  const ui::LayoutFrame frame = ui::child_frame(parent, o, parts);
  for (std::size_t i = o.child_count(); i-- > 0;) {
    if (Object* hit = hit_in(*o.child(i), frame, v, false)) return hit;
  }
  if (!parts.rect) return nullptr;
  for (int i = 0; i < parts.graphic_count; ++i) {
    if (parts.graphics[i]->raycast_target && ui::to_screen(frame, v.scale, v.screen).contains(v.p)) return &o;
  }
  return nullptr;
}

ScreenRect to_screen(const Rect& r) { return {r.x, r.y, r.w, r.h}; }

void find_in(Object& o, std::string_view operation, std::vector<Control*>& out) {
  for (const auto& c : o.components()) {
    if (auto* s = dynamic_cast<Control*>(c.get()); s && s->operation() == operation) out.push_back(s);
  }
  for (std::size_t i = 0; i < o.child_count(); ++i) find_in(*o.child(i), operation, out);
}
}  // namespace

UiSystem::UiSystem(Engine& engine)
    : engine_(engine), gui_(std::make_unique<Gui>()), own_batch_(std::make_unique<Batch2D>()) {
  canvases_.reserve(16);
}

UiSystem::~UiSystem() = default;

void UiSystem::add_canvas(Canvas& c) {
  if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end()) canvases_.push_back(&c);
  canvases_sorted_ = false;
}

void UiSystem::remove_canvas(Canvas& c) { std::erase(canvases_, &c); }

const std::vector<Canvas*>& UiSystem::canvases() const {
  if (!canvases_sorted_) {
    // Insertion sort: stable, nearly free on the usual already-sorted handful, and unlike
    // std::stable_sort it never allocates.
    for (std::size_t i = 1; i < canvases_.size(); ++i) {
      Canvas* c = canvases_[i];
      std::size_t j = i;
      for (; j > 0 && canvases_[j - 1]->sort_order > c->sort_order; --j) canvases_[j] = canvases_[j - 1];
      canvases_[j] = c;
    }
    canvases_sorted_ = true;
  }
  return canvases_;
}

void UiSystem::on_scene_unloaded() {
  for (auto& p : pointers_) p = PointerState{};
  focused_.reset();
}

Object* UiSystem::hit_test(vec2 screen_position) const {
  // Sort order may have been changed by a game since the last query.
  canvases_sorted_ = false;
  const auto& list = canvases();
  for (std::size_t i = list.size(); i-- > 0;) {
    const Canvas& c = *list[i];
    if (!ui::groups_block_touches(c.object())) continue;
    if (Object* hit = hit_in(c.object(), {}, {screen_position, c.scale_factor(), c.screen_size()}, true)) return hit;
  }
  return nullptr;
}

bool UiSystem::covered(const Control& control) const {
  const UiRect* rect = control.object().get_component<UiRect>();
  if (rect == nullptr) return false;
  const Rect r = rect->screen_rect();
  Object* hit = hit_test(r.center());
  return hit != nullptr && handler_of(hit) != &control;
}

Object* UiSystem::pointer_over(int pointer_id) const {
  if (pointer_id < 0 || pointer_id >= kMaxPointers) return nullptr;
  const PointerState& st = pointers_[static_cast<std::size_t>(pointer_id)];
  return st.down ? hit_test(st.position) : nullptr;
}

bool UiSystem::pointer_on_ui(int pointer_id) const {
  if (pointer_id < 0 || pointer_id >= kMaxPointers) return false;
  const PointerState& st = pointers_[static_cast<std::size_t>(pointer_id)];
  return st.down && static_cast<bool>(st.pressed);
}

void UiSystem::focus_field(TextField* field) {
  TextField* old = focused_.get();
  if (old == field) return;
  focused_ = field;
  if (old) old->end_edit();
}

void UiSystem::pointer(PointerPhase phase, int pointer_id, vec2 position) {
  if (pointer_id < 0 || pointer_id >= kMaxPointers) {
    Log::error("UI: pointer id {} is outside 0..{}; the event is ignored", pointer_id, kMaxPointers - 1);
    return;
  }
  PointerState& st = pointers_[static_cast<std::size_t>(pointer_id)];
  PointerEvent e;
  e.pointer_id = pointer_id;
  e.position = position;
  e.delta = position - st.position;
  switch (phase) {
    case PointerPhase::Down: {
      Object* hit = hit_test(position);
      Component* handler = handler_of(hit);
      st = PointerState{true, position, position, Ref<Object>(hit), Ref<Component>(handler)};
      if (pointer_id == 0) gui_press_at_ = position;
      // A press anywhere but on the field being edited ends its edit.
      if (TextField* f = focused_.get(); f && handler != f) f->end_edit();
      e.press_position = position;
      e.current = e.pressed = hit;
      e.delta = vec2(0.0f);
      if (PointerHandler* h = as_handler(handler)) h->on_pointer_down(e);
      break;
    }
    case PointerPhase::Move: {
      if (!st.down) return;
      st.position = position;
      e.press_position = st.press_position;
      e.pressed = st.pressed.get();
      if (PointerHandler* h = as_handler(st.handler.get())) {
        e.current = hit_test(position);
        h->on_pointer_drag(e);
      }
      break;
    }
    case PointerPhase::Up: {
      if (!st.down) return;
      st.down = false;
      st.position = position;
      if (pointer_id == 0) {
        gui_released_ = true;
        gui_release_at_ = position;
      }
      e.press_position = st.press_position;
      e.pressed = st.pressed.get();
      e.current = hit_test(position);
      Component* handler = st.handler.get();
      if (PointerHandler* h = as_handler(handler)) h->on_pointer_up(e);
      // The up handler may have destroyed or disabled the control; ask again.
      handler = st.handler.get();
      if (handler && handler->active_and_enabled() && handler_of(e.current) == handler) {
        if (PointerHandler* h = as_handler(handler)) h->on_pointer_click(e);
      }
      st.pressed.reset();
      st.handler.reset();
      break;
    }
  }
}

void UiSystem::type_text(std::string_view utf8) {
  if (TextField* f = focused_.get()) f->type(utf8);
}

void UiSystem::key_backspace() {
  if (TextField* f = focused_.get()) f->backspace();
}

void UiSystem::key_enter() {
  if (TextField* f = focused_.get()) f->submit();
}

void UiSystem::on_input() {
  Input* in = engine_.system<Input>();
  if (!in) return;
  const vec2 screen = in->screen_size();
  if (screen.x > 0.0f && screen.y > 0.0f) screen_size_ = screen;
  for (const TouchEvent& t : in->touch_events()) {
    switch (t.kind) {
      case TouchEvent::Kind::Down:
        pointer(PointerPhase::Down, t.id, t.position);
        break;
      case TouchEvent::Kind::Move:
        pointer(PointerPhase::Move, t.id, t.position);
        break;
      // A cancelled touch releases without a click: report the up away from everything.
      case TouchEvent::Kind::Up:
        pointer(PointerPhase::Up, t.id, t.position);
        break;
      case TouchEvent::Kind::Cancel:
        cancel_pointer(t.id);
        break;
    }
  }
  if (!in->typed_text().empty()) type_text(in->typed_text());
  if (in->key_pressed(Key::Backspace)) key_backspace();
  if (in->key_pressed(Key::Return)) key_enter();
  // As on a phone, back first closes the keyboard of a field being edited, then what is on screen.
  if (in->key_pressed(Key::Escape)) {
    if (focused_) {
      focus_field(nullptr);
    } else {
      engine_.press_back();
    }
  }
}

void UiSystem::cancel_pointer(int pointer_id) {
  if (pointer_id < 0 || pointer_id >= kMaxPointers) return;
  PointerState& st = pointers_[static_cast<std::size_t>(pointer_id)];
  if (!st.down) return;
  PointerEvent e;
  e.pointer_id = pointer_id;
  e.position = st.position;
  e.press_position = st.press_position;
  e.pressed = st.pressed.get();
  if (PointerHandler* h = as_handler(st.handler.get())) h->on_pointer_up(e);
  st = PointerState{};
}

UiSystem::ControlLookup UiSystem::find_control(std::string_view operation) const {
  ControlLookup out;
  std::vector<Control*> found;
  for (Object* root : engine_.roots()) find_in(*root, operation, found);
  for (Control* s : found) {
    out.result = Lookup::Hidden;
    const UiRect* rt = s->object().get_component<UiRect>();
    if (!rt || !s->can_be_pressed() || ui::group_alpha(s->object()) <= 0.0f) continue;
    const Rect r = rt->screen_rect();
    if (r.w <= 0.0f || r.h <= 0.0f) continue;
    // Nothing at its centre at all takes no press either.
    if (hit_test(r.center()) == nullptr) continue;
    out.result = Lookup::Found;
    out.center = r.center();
    return out;
  }
  if (out.result == Lookup::Missing) {
    vec2 c;
    if (gui_->find_button(operation, c)) return {Lookup::Found, c};
  }
  return out;
}

void UiSystem::set_batch(Batch2D* batch) { batch_ = batch; }

Batch2D& UiSystem::batch() { return batch_ ? *batch_ : *own_batch_; }

void UiSystem::play_click() {
  // Without an audio system there is nothing to hear (and a source would add one mid-frame).
  if (click_volume_ <= 0.0f || engine_.system<AudioSystem>() == nullptr) return;
  Object* player = click_player_.get();
  if (player == nullptr) {
    // One source for every click, kept across scenes; the clip is loaded once.
    player = &engine_.create_object("UiClick");
    player->set_survives_loads(true);
    player->add_component<AudioSource>().set_clip(AudioClip::load(engine_.resources(), "audio/sfx/click"));
    click_player_ = player;
  }
  if (auto* source = player->get_component<AudioSource>()) {
    source->set_volume(click_volume_);
    source->play();
  }
}

void UiSystem::cover_next_scene(const Color& colour, float seconds) {
  cover_ = {colour, std::max(seconds, 0.01f), 0.0f, true};
}

float UiSystem::cover_alpha() const {
  if (cover_.left <= 0.0f) return 0.0f;
  const float t = cover_.left / cover_.seconds;
  return t * t * (3.0f - 2.0f * t);  // eases in and out, so the scene neither pops nor lingers
}

void UiSystem::frame_pass(float /*scaled_dt*/, float unscaled_dt) {
  if (cover_.left > 0.0f) cover_.left = std::max(0.0f, cover_.left - unscaled_dt);
}

void UiSystem::on_scene_built() {
  click_volume_ = 1.0f;
  if (cover_.pending) {
    cover_.pending = false;
    cover_.left = cover_.seconds;
  }
}

void UiSystem::render() {
  // The renderer is added after the UI, so it is looked up here rather than at construction.
  if (!batch_) {
    if (gfx::Renderer* r = engine_.system<gfx::Renderer>()) batch_ = &r->overlay();
  }
  // Without a renderer nobody flushes the own batch; it holds just this frame's quads.
  if (!batch_) own_batch_->clear();
  Batch2D& b = batch();
  b.set_screen_size(static_cast<int>(screen_size_.x), static_cast<int>(screen_size_.y));
  canvases_sorted_ = false;
  for (Canvas* c : canvases()) {
    // Groups above a nested canvas still fade it.
    const Object& o = c->object();
    const float alpha = o.parent() ? ui::group_alpha(*o.parent()) : 1.0f;
    draw_object(c->object(), {}, c->scale_factor(), c->screen_size(), alpha, true);
  }
  if (const float a = cover_alpha(); a > 0.0f) {
    b.quad(ScreenRect{0.0f, 0.0f, screen_size_.x, screen_size_.y}, cover_.colour.with_alpha(cover_.colour.a * a));
  }
  run_gui();
}

void UiSystem::draw_object(Object& o, const ui::LayoutFrame& parent, float scale, vec2 screen, float alpha, bool root) {
  if (!o.effective_active()) return;
  const ui::Parts parts = ui::parts_of(o);
  if (parts.canvas && !root) return;  // a nested canvas draws in its own turn
  // Group alpha is carried down rather than gathered per graphic from its ancestors.
  if (parts.group) alpha *= parts.group->alpha;
  const ui::LayoutFrame frame = ui::child_frame(parent, o, parts);
  if (parts.rect) {
    const ScreenRect rect = to_screen(ui::to_screen(frame, scale, screen));
    for (int i = 0; i < parts.graphic_count; ++i) {
      const Graphic* g = parts.graphics[i];
      Color col = g->color;
      col.a *= alpha;
      if (col.a <= 0.0f) continue;
      switch (g->ui_kind()) {
        case UiComponent::Kind::Image:
          draw_image(static_cast<const Image&>(*g), rect, col, scale);
          break;
        case UiComponent::Kind::TextureImage: {
          const auto& raw = static_cast<const TextureImage&>(*g);
          batch().quad(rect, col, raw.texture, raw.uv_rect);
          break;
        }
        case UiComponent::Kind::Text: {
          const auto& text = static_cast<const Text&>(*g);
          if (text.text().empty()) break;
          Font* font = Font::get(engine_.resources(), text.bold ? bold_name(text.font) : std::string_view(text.font));
          if (font) font->draw_in_rect(batch(), text.text(), rect, text.font_size * scale, col, text.alignment);
          break;
        }
        default:
          break;
      }
    }
  }
  for (std::size_t i = 0; i < o.child_count(); ++i) draw_object(*o.child(i), frame, scale, screen, alpha, false);
}

void UiSystem::draw_image(const Image& img, const ScreenRect& full, const Color& col, float scale) {
  if (img.corner_radius > 0.0f && img.sprite.empty() && img.type == Image::Type::Simple) {
    draw_rounded(full, col, img.corner_radius * scale);
    return;
  }
  const Texture* tex = img.sprite.empty() ? nullptr : ui::sprite_texture(engine_, img.sprite);
  const Rect filled = img.filled_rect({full.x, full.y, full.w, full.h});
  if (filled.w <= 0.0f || filled.h <= 0.0f) return;
  batch().quad(to_screen(filled), col, tex, img.filled_uv());
}

void UiSystem::draw_rounded(const ScreenRect& r, const Color& col, float radius) {
  // Nine pieces of one disc: its quarters make the corners, its middle row and column (a single
  // opaque texel line) stretch into the edges and the centre.
  if (!disc_) disc_ = sprites::circle(64).texture;
  const float rad = std::min({radius, r.w * 0.5f, r.h * 0.5f});
  const float xs[4] = {r.x, r.x + rad, r.x + r.w - rad, r.x + r.w};
  const float ys[4] = {r.y, r.y + rad, r.y + r.h - rad, r.y + r.h};
  const float us[4] = {0.0f, 0.5f, 0.5f, 1.0f};
  const float vs[4] = {1.0f, 0.5f, 0.5f, 0.0f};  // window y runs down, texture v up
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const ScreenRect piece{xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]};
      if (piece.w <= 0.0f || piece.h <= 0.0f) continue;
      const ScreenRect uv{us[column], vs[row + 1], us[column + 1] - us[column], vs[row] - vs[row + 1]};
      batch().quad(piece, col, disc_.get(), uv);
    }
  }
}

std::string_view UiSystem::bold_name(const std::string& font) {
  // One cached name per regular face, so bold text builds no string per frame.
  if (bold_cache_key_ != font) {
    bold_cache_key_ = font;
    bold_cache_ = font + "-Bold";
  }
  return bold_cache_;
}

void UiSystem::run_gui() {
  gui_->begin_pass(screen_size_, gui_released_, gui_press_at_, gui_release_at_);
  gui_released_ = false;
  Gui* gui = gui_.get();
  engine_.for_each_gui([gui](Behaviour& b) { b.on_gui(*gui); });
  if (imgui_) return;  // drawn by render_imgui once the renderer has flushed the batch
  Font* font = nullptr;
  for (const Gui::Item& item : gui_->items()) {
    if (item.is_button) {
      batch().quad(to_screen(item.rect), Color{0.15f, 0.15f, 0.15f, 0.85f});
    }
    if (!font) font = Font::regular(engine_.resources());
    if (!font || item.text.empty()) continue;
    Font* face = item.style.bold ? Font::bold(engine_.resources()) : font;
    if (!face) face = font;
    const TextAlign align = item.is_button                          ? TextAlign::MiddleCenter
                            : item.style.align == Gui::Align::Left  ? TextAlign::MiddleLeft
                            : item.style.align == Gui::Align::Right ? TextAlign::MiddleRight
                                                                    : TextAlign::MiddleCenter;
    face->draw_in_rect(batch(), item.text, to_screen(item.rect), static_cast<float>(item.style.font_size),
                       item.style.color, align);
  }
}

void UiSystem::enable_imgui_drawing() { imgui_ = imgui_layer::start(); }

void UiSystem::render_imgui() {
  if (imgui_) imgui_layer::draw(*gui_, screen_size_);
}

}  // namespace pb

// Layout of rectangles under a canvas, canvas scaling and group queries.
#include "engine/ui/ui_rect.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/ui/ui_system.h"

namespace pb {

namespace {
// Null for an object without an engine; canvases then skip registration and fall back to their
// reference resolution.
UiSystem* ui_of(const Object& o) {
  Engine* e = o.engine();
  return e ? e->system<UiSystem>() : nullptr;
}
}  // namespace

UiRect& UiRect::place(vec2 anchor_lo, vec2 anchor_hi, vec2 pivot_at, vec2 position, vec2 size) {
  anchor_min = anchor_lo;
  anchor_max = anchor_hi;
  pivot = pivot_at;
  anchored_position = position;
  size_offset = size;
  return *this;
}

// With a zero size_offset, the size is exactly the anchors' span, here the whole parent.
UiRect& UiRect::stretch() { return place({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}); }

namespace ui {
Parts parts_of(const Object& o) {
  Parts p;
  for (const auto& c : o.components()) {
    const auto* u = dynamic_cast<const UiComponent*>(c.get());
    if (!u || !u->lifetime_token()) continue;  // destroyed, waiting to be collected
    // Rects and canvases shape the layout whether enabled or not; groups and graphics only act
    // while enabled.
    switch (u->ui_kind()) {
      case UiComponent::Kind::Rect:
        if (!p.rect) p.rect = static_cast<const UiRect*>(u);
        break;
      case UiComponent::Kind::Canvas:
        if (!p.canvas) p.canvas = static_cast<const Canvas*>(u);
        break;
      case UiComponent::Kind::Group:
        if (!p.group && u->enabled()) p.group = static_cast<const UiGroup*>(u);
        break;
      // Every remaining kind is a Graphic, which the static_cast relies on; a new kind that is not
      // one needs its own case. Enabled graphics beyond kMaxGraphics are left out.
      default:
        if (u->enabled() && p.graphic_count < Parts::kMaxGraphics) {
          p.graphics[p.graphic_count++] = static_cast<const Graphic*>(u);
        }
        break;
    }
  }
  return p;
}

LayoutFrame child_frame(const LayoutFrame& parent, const Object& o) { return child_frame(parent, o, parts_of(o)); }

LayoutFrame child_frame(const LayoutFrame& parent, const Object& o, const Parts& parts) {
  // A canvas starts a fresh frame, so a canvas nested under another ignores its parent's position
  // and scale.
  if (parts.canvas) return {vec2(0.0f), vec2(1.0f), parts.canvas->size()};
  // Objects without a rect pass their parent's on unchanged.
  const UiRect* rt = parts.rect;
  if (!rt) return parent;
  const vec2 amin = rt->anchor_min * parent.size;
  const vec2 amax = rt->anchor_max * parent.size;
  // With a 1080x1920 parent, centred anchors and pivot, position (0, 100), size_offset 100x100 and
  // local scale 2, the pivot lands at (540, 1060). The size is 100x100 and the lower corner is
  // (440, 960), so the scaled rect spans 440 to 640 across.
  const vec2 pivot_local = amin + (amax - amin) * rt->pivot + rt->anchored_position;
  const vec2 size = (amax - amin) + rt->size_offset;
  const vec3 s3 = o.local_scale();
  const vec2 s{s3.x, s3.y};
  const vec2 lo = pivot_local - rt->pivot * size * s;
  // lo is in the parent's unscaled units, hence the parent's scale. Size stays unscaled so that
  // children's anchors resolve against it, while scale accumulates down the tree.
  return {parent.origin + lo * parent.scale, parent.scale * s, size};
}

LayoutFrame frame_of(const Object& o) {
  // Recurses up to the nearest canvas. Without one, the root's parent frame has size zero, so its
  // anchors contribute nothing and only position and size_offset count.
  if (const Canvas* c = o.get_component<Canvas>()) return {vec2(0.0f), vec2(1.0f), c->size()};
  return child_frame(o.parent() ? frame_of(*o.parent()) : LayoutFrame{}, o);
}

Rect to_screen(const LayoutFrame& f, float scale, vec2 screen) {
  const vec2 sz = f.size * f.scale;
  // The upper edge in y up becomes the top in y down: at scale 1 on a 1920-high window, origin y
  // 960 and height 200 give 1920 - 1160 = 760.
  return {f.origin.x * scale, screen.y - (f.origin.y + sz.y) * scale, sz.x * scale, sz.y * scale};
}
}  // namespace ui

using ui::frame_of;
using Frame = ui::LayoutFrame;

vec2 UiRect::size() const { return frame_of(object()).size; }

Rect UiRect::layout_rect() const {
  const Frame f = frame_of(object());
  const vec2 sz = f.size * f.scale;
  return {f.origin.x, f.origin.y, sz.x, sz.y};
}

Rect UiRect::screen_rect() const {
  const Canvas* c = canvas();
  const Rect r = layout_rect();
  // Without a canvas there is no scale or window to convert with, so the rect stays in layout
  // units, y up.
  if (!c) return r;
  const float k = c->scale_factor();
  const vec2 screen = c->screen_size();
  return {r.x * k, screen.y - (r.y + r.h) * k, r.w * k, r.h * k};
}

Canvas* UiRect::canvas() const {
  for (const Object* p = &object(); p; p = p->parent()) {
    if (Canvas* c = p->get_component<Canvas>()) return c;
  }
  return nullptr;
}

void Canvas::on_enable() {
  if (UiSystem* ui = ui_of(object())) ui->add_canvas(*this);
}

void Canvas::on_disable() {
  if (UiSystem* ui = ui_of(object())) ui->remove_canvas(*this);
}

vec2 Canvas::screen_size() const {
  const UiSystem* ui = ui_of(object());
  return ui ? ui->screen_size() : reference_resolution;
}

float Canvas::scale_factor() const {
  const vec2 screen = screen_size();
  // Guards the divisions and logarithms below, which need positive sizes; size() also relies on
  // the factor never being zero.
  if (reference_resolution.x <= 0.0f || reference_resolution.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) {
    return 1.0f;
  }
  const float m = match < 0.0f ? 0.0f : (match > 1.0f ? 1.0f : match);
  const float lw = std::log2(screen.x / reference_resolution.x);
  const float lh = std::log2(screen.y / reference_resolution.y);
  // Blending logarithms gives a geometric mean. A 540x1920 window against 1080x1920 has ratios 0.5
  // and 1, so match 0.5 gives 2^-0.5, about 0.707, rather than 0.75.
  return std::exp2(lw + (lh - lw) * m);
}

vec2 Canvas::size() const { return screen_size() / scale_factor(); }

namespace ui {
float group_alpha(const Object& o) {
  float a = 1.0f;
  for (const Object* p = &o; p; p = p->parent()) {
    // Visits every component, so several enabled groups on one object all multiply in.
    for (const auto& c : p->components()) {
      if (const auto* g = dynamic_cast<const UiGroup*>(c.get()); g && g->enabled()) a *= g->alpha;
    }
  }
  return a;
}

bool groups_interactable(const Object& o) {
  for (const Object* p = &o; p; p = p->parent()) {
    // One enabled, non-interactable group anywhere up the chain decides; an interactable group
    // nearer the object cannot override it.
    if (const auto* g = p->get_component<UiGroup>(); g && g->enabled() && !g->interactable) return false;
  }
  return true;
}

bool groups_block_touches(const Object& o) {
  for (const Object* p = &o; p; p = p->parent()) {
    if (const auto* g = p->get_component<UiGroup>(); g && g->enabled() && !g->catches_touches) return false;
  }
  return true;
}
}  // namespace ui

}  // namespace pb

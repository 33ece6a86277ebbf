// Screen-space layout: the canvas that maps the 1080x1920 reference to the window, rectangles, groups.
#pragma once

#include <cstdint>

#include "engine/core/object.h"

namespace pb {

// An axis-aligned rectangle. Screen rects are in window pixels with y down (as touches are);
// layout rects are in canvas units with y up from the canvas's bottom-left corner.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float w = 0.0f;
  float h = 0.0f;

  [[nodiscard]] bool contains(vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  [[nodiscard]] vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

class Canvas;
class UiGroup;
class Graphic;

// The base of the UI's own components, so the layout and drawing walks tell them apart with one
// cast per component instead of one per component and type.
class UiComponent : public Component {
 public:
  enum class Kind : std::uint8_t { Rect, Canvas, Group, Image, TextureImage, Text };
  [[nodiscard]] Kind ui_kind() const { return kind_; }

 protected:
  explicit UiComponent(Kind kind) : kind_(kind) {}

 private:
  Kind kind_;
};

// The rectangle of a UI object relative to its parent's. Anchors are fractions of the parent rect
// (0,0 bottom-left, 1,1 top-right); the pivot is a fraction of the own rect; the anchored position
// moves the pivot away from the anchor reference point, in canvas units, y up; size_offset is the
// own size minus the anchors' span (equal anchors: size_offset is the size). The object's local
// scale (x, y) scales the rect and everything under it about the pivot.
class UiRect : public UiComponent {
 public:
  UiRect() : UiComponent(Kind::Rect) {}
  vec2 anchor_min{0.5f, 0.5f};
  vec2 anchor_max{0.5f, 0.5f};
  vec2 pivot{0.5f, 0.5f};
  vec2 anchored_position{0.0f, 0.0f};
  vec2 size_offset{100.0f, 100.0f};

  // Anchors, pivot, position and size at once; the usual way builders place an element.
  UiRect& place(vec2 anchor_lo, vec2 anchor_hi, vec2 pivot_at, vec2 position, vec2 size);
  // Stretches over the whole parent rect.
  UiRect& stretch();

  // The own rect in canvas units (y up), with every ancestor's layout and scale applied.
  [[nodiscard]] Rect layout_rect() const;
  // The own width and height in canvas units, before scale.
  [[nodiscard]] vec2 size() const;
  // The own rect in window pixels, y down.
  [[nodiscard]] Rect screen_rect() const;
  // The canvas above (or on) this object; nullptr when the object is not under a canvas.
  [[nodiscard]] Canvas* canvas() const;
};

template <>
struct NullStandIn<UiComponent> {
  using type = UiRect;
};

// The root of a screen-space UI tree. Its rect is the window measured in canvas units.
// Scale: the reference resolution is blended between width and height logarithmically by
// `match` (0 follows the width, 1 the height), so a window of a different aspect keeps elements at
// the geometric middle of the two ratios; the default 0.5 keeps a portrait layout usable on both
// tall phones and wide desktop windows. Canvases draw and take touches in `sort_order` (higher on top).
class Canvas : public UiComponent {
 public:
  Canvas() : UiComponent(Kind::Canvas) {}
  vec2 reference_resolution{1080.0f, 1920.0f};
  float match = 0.5f;
  int sort_order = 0;

  void on_enable() override;
  void on_disable() override;

  // Window pixels per canvas unit.
  [[nodiscard]] float scale_factor() const;
  // The canvas rect in canvas units: the window size divided by the scale factor.
  [[nodiscard]] vec2 size() const;
  [[nodiscard]] vec2 screen_size() const;
};

// Opacity and touch behaviour for a subtree. Alphas of nested groups multiply. With catches_touches
// off, nothing in the subtree receives touches (they fall through to what lies below); a group that
// is not interactable still catches touches but its controls do not react.
class UiGroup : public UiComponent {
 public:
  UiGroup() : UiComponent(Kind::Group) {}
  float alpha = 1.0f;
  bool catches_touches = true;
  bool interactable = true;

  void set_alpha(float a) { alpha = a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a); }
  [[nodiscard]] float get_alpha() const { return alpha; }
};

namespace ui {
// The UI components of one object, found in one pass (the first of each kind; graphics in order).
struct Parts {
  const UiRect* rect = nullptr;
  const Canvas* canvas = nullptr;
  const UiGroup* group = nullptr;
  static constexpr int kMaxGraphics = 4;
  const Graphic* graphics[kMaxGraphics] = {};
  int graphic_count = 0;
};
[[nodiscard]] Parts parts_of(const Object& o);

// An element's rect in canvas units is [origin, origin + size * scale]; size is before scale.
struct LayoutFrame {
  vec2 origin{0.0f};
  vec2 scale{1.0f};
  vec2 size{0.0f};
};
// The frame of an object from its parent's: walking a tree top-down costs one step per object.
[[nodiscard]] LayoutFrame child_frame(const LayoutFrame& parent, const Object& o);
[[nodiscard]] LayoutFrame child_frame(const LayoutFrame& parent, const Object& o, const Parts& parts);
[[nodiscard]] LayoutFrame frame_of(const Object& o);
// Window pixels (y down) of a frame, for a canvas scale factor and window size.
[[nodiscard]] Rect to_screen(const LayoutFrame& f, float scale, vec2 screen);

// The product of the alphas of every enabled group on the object and its ancestors.
[[nodiscard]] float group_alpha(const Object& o);
// False when an enabled group on the object or an ancestor is not interactable.
[[nodiscard]] bool groups_interactable(const Object& o);
// False when an enabled group on the object or an ancestor does not block touches.
[[nodiscard]] bool groups_block_touches(const Object& o);
}  // namespace ui

}  // namespace pb

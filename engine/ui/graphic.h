// Visual UI elements: images (sprite or plain colour, fill), raw images and texts.
#pragma once

#include <string>

#include "engine/core/color.h"
#include "engine/gfx/font.h"
#include "engine/ui/ui_rect.h"

namespace pb {

// Something drawn in a UiRect's rect. A receiving graphic (raycast_target) is what touches
// hit; a graphic that does not receive lets them through to what lies below.
class Graphic : public UiComponent {
 public:
  Color color = Color::white();
  bool raycast_target = true;

  void set_color(const Color& c) { color = c; }
  [[nodiscard]] const Color& get_color() const { return color; }
  // The colour as drawn: alpha multiplied by every group above.
  [[nodiscard]] Color drawn_color() const;
  [[nodiscard]] UiRect* ui_rect() const { return object().get_component<UiRect>(); }

 protected:
  explicit Graphic(Kind kind) : UiComponent(kind) {}
};

enum class FillMethod { Horizontal, Vertical };

class Image : public Graphic {
 public:
  Image() : Graphic(Kind::Image) {}
  enum class Type { Simple, Filled };
  // Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from the bottom, 1 from the top.
  Type type = Type::Simple;
  FillMethod fill_method = FillMethod::Horizontal;
  int fill_origin = 0;

  // A sprite by name: a generated icon ("icon/heart", see icons.h) or a resource path; empty draws
  // a plain rectangle of the colour.
  std::string sprite;
  // Rounds the corners of a plain (sprite-less, unfilled) image by this many canvas units, kept
  // within half its shorter side; the corners keep their size however the rect is stretched.
  float corner_radius = 0.0f;

  // Clamped to 0..1; a Filled image shows that fraction of its rect.
  void set_fill_amount(float amount);
  [[nodiscard]] float fill_amount() const { return fill_amount_; }
  // The part of `full` (a screen rect, y down) a Filled image covers; `full` for a Simple image.
  [[nodiscard]] Rect filled_rect(const Rect& full) const;
  // The same part as texture coordinates (x, y, w, h), v up, as the batch takes them.
  [[nodiscard]] ScreenRect filled_uv() const;

 private:
  float fill_amount_ = 1.0f;
};

template <>
struct NullStandIn<Graphic> {
  using type = Image;
};

// A texture shown as it is (a generated picture, a render target). The texture must outlive the
// frames it is drawn in; uv_rect is (x, y, w, h) in texture coordinates, v up.
class TextureImage : public Graphic {
 public:
  TextureImage() : Graphic(Kind::TextureImage) {}
  const Texture* texture = nullptr;
  ScreenRect uv_rect{0.0f, 0.0f, 1.0f, 1.0f};
};

class Text : public Graphic {
 public:
  Text() : Graphic(Kind::Text) { raycast_target = false; }
  std::string font = "DejaVuSans";
  int font_size = 40;  // canvas units
  TextAlign alignment = TextAlign::MiddleCenter;
  bool bold = false;

  void set_text(std::string_view s) { text_.assign(s.data(), s.size()); }
  [[nodiscard]] const std::string& text() const { return text_; }
  void describe(DumpFields& out) const override;

 private:
  std::string text_;
};

}  // namespace pb

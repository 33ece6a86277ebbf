// TrackSceneObject: a screen-space name label that floats over a character and hands the
// opponent's shown name to it.
#pragma once

#include <span>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/gfx/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"

namespace pb::arena {

// A floating name's box and how far over its holder it floats, in canvas units.
inline constexpr vec2 kNameBox{420.0f, 60.0f};
inline constexpr vec2 kNameOffset{0.0f, 30.0f};

class TrackSceneObject : public Behaviour {
 public:
  Ref<Object> TrackObject;  // a character's "NameHandler"
  vec3 Offset{0.0f};        // canvas units, added to the followed point's screen position
  // The whole label stays inside the screen (with a small margin), wherever its point is.
  bool keep_on_screen = false;
  // Lifted clear of the labels placed before it in the same frame, so crowded names stay readable.
  bool keep_apart = false;

  void on_create() override;
  void on_late_frame() override;

  Routine Da();
  Routine getnamesupport();

 private:
  void keep_clear_of_earlier(UiRect& rect);

  Ref<Camera> camera_;
};

// A label object under `canvas` that follows `track` (which may be set later).
// How far up a label of `size` centred at `at` (canvas units) goes to clear every one of `placed`:
// the least lift that meets none of them.
[[nodiscard]] float clearing_lift(std::span<const Rect> placed, vec2 at, vec2 size);

Object& make_name_label(Object& canvas, const std::string& name, const Ref<Object>& track);

}  // namespace pb::arena

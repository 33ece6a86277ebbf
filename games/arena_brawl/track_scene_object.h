// TrackSceneObject: a screen-space name label that floats over a character and hands the
// opponent's shown name to it.
#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/gfx/camera.h"
#include "engine/ui/graphic.h"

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

  void on_create() override;
  void on_late_frame() override;

  Routine Da();
  Routine getnamesupport();

 private:
  Ref<Camera> camera_;
};

// A label object under `canvas` that follows `track` (which may be set later).
Object& make_name_label(Object& canvas, const std::string& name, const Ref<Object>& track);

}  // namespace pb::arena

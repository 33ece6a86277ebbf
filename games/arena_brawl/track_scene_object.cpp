// TrackSceneObject.
#include "games/arena_brawl/track_scene_object.h"

#include "engine/core/engine.h"
#include "engine/ui/ui_rect.h"
#include "games/arena_brawl/fit_text.h"
#include "games/arena_brawl/get_this_name.h"
#include "games/arena_brawl/screens/look.h"

namespace pb::arena {

void TrackSceneObject::on_create() {
  if (object().name() == "OurPlayerName") start_routine(getnamesupport());
  const Object* tracked = TrackObject.get();
  if (tracked && !(tracked->parent() && tracked->parent()->has_tag("Player"))) start_routine(Da());
}

Routine TrackSceneObject::getnamesupport() {
  co_await real_seconds(0.5f);
  const auto handlers = engine().find_all_with_tag("OurPlayerNameHandler");
  if (!handlers.empty()) TrackObject = handlers.back();
}

Routine TrackSceneObject::Da() {
  co_await real_seconds(1.0f);
  const Text* label = object().get_component<Text>();
  Object* tracked = TrackObject.get();
  if (!label || !tracked) co_return;
  if (auto* holder = tracked->get_component<GetThisName>()) holder->ThisName = label->text();
}

void TrackSceneObject::on_late_frame() {
  Object* tracked = TrackObject.get();
  if (!tracked) return;
  if (!camera_) {
    camera_ = Camera::primary(engine());
  }
  UiRect* rect = object().get_component<UiRect>();
  if (Camera* cam = camera_.get(); cam && rect) {
    const vec3 s = cam->world_to_screen(tracked->position());
    const Canvas* canvas = rect->canvas();
    const float k = canvas ? canvas->scale_factor() : 1.0f;
    // Pixels from the bottom-left to canvas units; a point behind the camera is put far away.
    rect->anchored_position = s.z > 0.0f ? vec2(s.x, s.y) / k + vec2(Offset.x, Offset.y) : vec2(-10000.0f);
    if (keep_on_screen && canvas && s.z > 0.0f) {
      constexpr float kMargin = 16.0f;
      const vec2 half = rect->size() * 0.5f + vec2(kMargin);
      const vec2 screen = canvas->size();
      rect->anchored_position = glm::clamp(rect->anchored_position, half, glm::max(half, screen - half));
    }
  }
  if (tracked->parent() && !tracked->parent()->effective_active()) engine().destroy(object());
}

Object& make_name_label(Object& canvas, const std::string& name, const Ref<Object>& track) {
  Object& label = canvas.engine()->create_object(name, &canvas);
  label.add_component<UiRect>().place({0.0f, 0.0f}, {0.0f, 0.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, kNameBox);
  Text& t = label.add_component<Text>();
  t.font_size = 40;
  t.bold = true;
  t.color = screens::kInk;
  label.add_component<FitText>();
  TrackSceneObject& follow = label.add_component<TrackSceneObject>();
  follow.TrackObject = track;
  follow.Offset = vec3(kNameOffset, 0.0f);
  return label;
}

}  // namespace pb::arena

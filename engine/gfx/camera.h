// Cameras: projection, clear colour and conversion between world and screen.
#pragma once

#include <optional>

#include "engine/core/color.h"
#include "engine/core/object.h"
#include "engine/gfx/component_list.h"

namespace pb {

enum class Projection : std::uint8_t { Perspective, Orthographic };

struct CameraRay {
  vec3 origin;
  vec3 direction;  // unit length
  [[nodiscard]] vec3 point(float distance) const { return origin + direction * distance; }
};

// Looks along its object's forward axis (+Z) with +Y up, over the whole screen. Conversions use
// the screen's current size (Screen) and pure maths, so they work in headless runs too.
// Screen points are in pixels with the origin at the BOTTOM-left corner (y up), z the distance in
// front of the camera in world units; subtract y from Screen::height() for top-left pixels.
class Camera : public Component {
 public:
  ~Camera() override;

  Projection projection = Projection::Perspective;
  float field_of_view = 60.0f;     // vertical, degrees
  float orthographic_size = 5.0f;  // half the view's height in world units
  float near_clip = 0.3f;
  float far_clip = 1000.0f;
  Color background = Color::rgba8(49, 77, 121);
  // When set, a clearing camera fills the screen with a vertical gradient from `background` at the
  // top to this colour at the bottom instead of one flat colour.
  std::optional<Color> background_bottom;
  bool clear = true;  // false keeps what was drawn before (cameras drawn in depth order)
  int depth = 0;      // cameras draw from low to high depth; equal depths in creation order
  // Chosen as the scene's primary camera over unmarked ones (see primary()).
  bool preferred = false;

  [[nodiscard]] bool orthographic() const { return projection == Projection::Orthographic; }
  void set_orthographic(bool on) { projection = on ? Projection::Orthographic : Projection::Perspective; }

  // World to view (GL convention: the camera looks down -Z of view space).
  [[nodiscard]] mat4 view_matrix() const;
  [[nodiscard]] mat4 projection_matrix(float aspect) const;
  [[nodiscard]] mat4 view_projection(float aspect) const { return projection_matrix(aspect) * view_matrix(); }

  [[nodiscard]] vec3 world_to_screen(const vec3& world) const;
  // 0..1 across the screen (origin bottom-left), z as world_to_screen.
  [[nodiscard]] vec3 world_to_viewport(const vec3& world) const;
  // The world point at a screen point (x, y pixels from the bottom-left) and z units in front.
  [[nodiscard]] vec3 screen_to_world(const vec3& screen) const;
  // From the near plane through the screen point.
  [[nodiscard]] CameraRay screen_to_world_ray(const vec2& screen) const;

  // The camera the scene is seen through: the first enabled `preferred` camera, else the first
  // enabled one (by depth, then object name, then creation); nullptr when there is none. Only
  // cameras of `engine` count.
  [[nodiscard]] static Camera* primary(Engine& engine);

  void on_enable() override;
  void on_disable() override;

  // Grows with every camera made, so cameras of equal depth keep the order they were made in.
  [[nodiscard]] std::uint64_t creation_order() const { return creation_order_; }

 private:
  friend class gfx::ComponentList<Camera>;
  static inline std::uint64_t cameras_made_ = 0;
  std::uint64_t creation_order_ = ++cameras_made_;
  gfx::ListSlot list_slot_;
};

}  // namespace pb

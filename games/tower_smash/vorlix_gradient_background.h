// The two-colour background behind the tower.
#pragma once

#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/color.h"
#include "engine/gfx/renderers.h"
#include "engine/gfx/texture.h"

namespace pb::tower {

// The interface draws over the world, so the gradient is shown on a quad behind the tower (a
// child of the camera) rather than on an interface image.
class VorlixGradientBackground : public Behaviour {
 public:
  Ref<MeshRenderer> backgroundImage;
  Color startColor = Color::white();
  Color endColor = Color::white();
  bool initOnAwake = false;
  std::shared_ptr<Texture> backgroundTexture;

  void on_create() override;
  // Row 0 (the bottom) is exactly color1, row 8 exactly color2.
  void SetColor(const Color& color1, const Color& color2);
};

}  // namespace pb::tower

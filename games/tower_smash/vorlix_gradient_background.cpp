// A 1 x 9 texture stretched over the background quad.
#include "games/tower_smash/vorlix_gradient_background.h"

namespace pb::tower {

// Creates a strip one pixel wide and nine high, which SetColor fills with an even blend from
// color1 in row 0 to color2 in row 8. SetColor writes to that texture, so it must come after
// on_create.
void VorlixGradientBackground::on_create() {
  if (MeshRenderer* image = backgroundImage.get()) {
    if (image->material()) image->material()->set_color(Color::white());
  }
  backgroundTexture = std::make_shared<Texture>(1, 9);
  backgroundTexture->set_wrap(TextureWrap::Clamp);
  backgroundTexture->set_filter(TextureFilter::Bilinear);
  if (initOnAwake) SetColor(startColor, endColor);
}

void VorlixGradientBackground::SetColor(const Color& color1, const Color& color2) {
  // Row 4 gets 4 / 8 = 0.5, the midpoint of both colours.
  for (int k = 0; k <= 8; ++k) backgroundTexture->set_pixel(0, k, Color::lerp(color1, color2, k / 8.0f));
  backgroundTexture->apply();
  if (MeshRenderer* image = backgroundImage.get()) {
    if (image->material()) image->material()->set_main_texture(backgroundTexture);
  }
}

}  // namespace pb::tower

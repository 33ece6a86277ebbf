// Throwing the confetti and letting it fall and fade.
#include "games/tower_smash/screens/win_confetti.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/ui/ui_rect.h"

namespace pb::tower {

// Each activation gives every piece a random upward throw, size and flutter. Each frame then
// applies gravity and drag, writes the result to the piece's rectangle and fades it, until the age
// reaches the lifetime and the object switches itself off. Throwing again means activating the
// object again, since that is what resets the age.
void WinConfetti::on_enable() {
  age_ = 0.0f;
  for (Piece& p : pieces_) {
    const float angle = glm::radians(Random::range(35.0f, 145.0f));
    const float speed = Random::range(1300.0f, 2300.0f);
    p.position = vec2(Random::range(-300.0f, 300.0f), 0.0f);
    p.velocity = vec2(std::cos(angle), std::sin(angle)) * speed;
    p.size = vec2(Random::range(18.0f, 30.0f), Random::range(30.0f, 46.0f));
    p.phase = Random::range(0.0f, 6.28f);
    p.spin = Random::range(6.0f, 14.0f);
  }
  // Shows the new throw at once, replacing the end positions and zero alpha left by the last one.
  on_frame();
}

void WinConfetti::on_frame() {
  const float dt = engine().time().delta();
  age_ += dt;
  // Full opacity until the last half second: at an age of 1.95 s, (2.2 - 1.95) / 0.5 gives 0.5.
  const float fade = std::clamp((LIFETIME_SECONDS - age_) / 0.5f, 0.0f, 1.0f);
  for (Piece& p : pieces_) {
    Image* image = p.image.get();
    if (image == nullptr) continue;
    p.velocity.y += GRAVITY * dt;
    p.velocity *= std::exp(-1.2f * dt);  // air: the pieces drift down rather than drop
    p.position += p.velocity * dt;
    p.phase += p.spin * dt;
    UiRect* rect = image->ui_rect();
    rect->anchored_position = p.position;
    // The extra 4 units keep a piece visible when the cosine reaches zero and it is edge-on.
    rect->size_offset = vec2(p.size.x * std::abs(std::cos(p.phase)) + 4.0f, p.size.y);
    image->color = image->color.with_alpha(fade);
  }
  if (age_ >= LIFETIME_SECONDS) object().set_active(false);
}

}  // namespace pb::tower

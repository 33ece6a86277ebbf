// The win's confetti: flat pieces of the interface thrown up from behind the win card, drawn over
// the shade (a world-space effect would sit behind it and read as muddy specks).
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/ui/graphic.h"

namespace pb::tower {

class WinConfetti : public Behaviour {
 public:
  static constexpr float LIFETIME_SECONDS = 2.2f;
  static constexpr float GRAVITY = -2600.0f;  // canvas units per second squared

  // Made once when the panel is built; every throw reuses them.
  void add_piece(Image& piece) { pieces_.push_back({&piece}); }

  // Each activation throws every piece again from the middle of the card.
  void on_enable() override;
  void on_frame() override;

 private:
  struct Piece {
    Ref<Image> image;
    vec2 position{0.0f};
    vec2 velocity{0.0f};
    vec2 size{0.0f};
    float phase = 0.0f;  // the flutter that stands in for a spin
    float spin = 0.0f;
  };
  std::vector<Piece> pieces_;
  float age_ = 0.0f;
};

}  // namespace pb::tower

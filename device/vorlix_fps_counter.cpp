// The frame-rate readout.
#include "device/vorlix_fps_counter.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/engine.h"

namespace pb::device {

void VorlixFPSCounter::on_frame() {
  const float dt = engine().time().unscaled_delta();
  fps = dt > 0.0f ? std::floor(1.0f / dt) : 0.0f;
}

void VorlixFPSCounter::on_gui(Gui& gui) {
  if (!isStyleInitted) {
    labelStyle = gui.label_style;
    labelStyle.align = Gui::Align::Right;
    labelStyle.bold = true;
    isStyleInitted = true;
  }
  // Formatted into a fixed buffer: the readout is drawn every frame and must not allocate.
  const auto end = fmt::format_to_n(label_, sizeof(label_) - 1, "{:02}", static_cast<int>(fps));
  *end.out = '\0';
  gui.label({gui.screen_size().x - 210.0f, 0.0f, 200.0f, 20.0f}, label_, labelStyle);
}

}  // namespace pb::device

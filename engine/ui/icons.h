// Icons drawn in code: white shapes with anti-aliased alpha, tinted by the image's colour.
#pragma once

#include <span>
#include <string_view>

#include "engine/gfx/texture.h"

namespace pb {
class Engine;
}

namespace pb::ui {

// "icon/heart", "icon/gem", "icon/music", "icon/sound", "icon/vibration", "icon/settings",
// "icon/home", "icon/play", "icon/pause", "icon/padlock", "icon/star", "icon/close", "icon/check",
// "icon/circle", "icon/square". Each is rasterised once per engine on first use and ends with it.
[[nodiscard]] std::span<const std::string_view> icon_names();
// The texture of a sprite name; nullptr (one logged error per name and engine) for a name that is
// not an icon.
[[nodiscard]] const Texture* sprite_texture(Engine& engine, std::string_view name);

}  // namespace pb::ui

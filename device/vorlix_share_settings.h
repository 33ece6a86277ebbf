// The share settings asset: whether share buttons show, and the texts that are shared.
#pragma once

#include <string>

namespace pb::device {

struct VorlixShareSettings {
  bool isShareEnabled = false;
  std::string shareMessageAndroid =
      "Smash through the tower with me! https://play.google.com/store/apps/details?id=playbox.games";
  std::string shareMessageIOS =
      "Smash through the tower with me! https://apps.apple.com/app/playbox-games/id0000000000";
};

}  // namespace pb::device

// Font settings for a text display that its owner fills by key.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/ui/graphic.h"
#include "services/multilanguage_font_size_override.h"

namespace pb::services {

// Not subscribed to language changes: the owner calls InitWord again when it needs to.
class VorlixMultilanguageTextProperties : public Behaviour {
 public:
  std::string font;
  std::vector<MultilanguageFontSizeOverride> fontSizeOverrides;
  Ref<Text> textComponent;
  bool inited = false;
  int defaultFontSize = 0;
  // Applied by InitWord, as the smart text applies its own.
  std::function<std::string(const std::string&)> textProcessor;

  [[nodiscard]] Text* TextComponent();
  void Init();
  void InitWord(std::string_view key);
};

}  // namespace pb::services

// A text display filled from a word key, refilled on every language change while enabled.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/ui/graphic.h"
#include "services/multilanguage_font_size_override.h"

namespace pb::services {

class VorlixMultilanguageSmartText : public Behaviour {
 public:
  std::string key;
  // A required font's name; empty keeps the display's font.
  std::string font;
  std::vector<MultilanguageFontSizeOverride> fontSizeOverrides;
  Ref<Text> textComponent;
  ProjectLanguages initedLanguage = ProjectLanguages::Unknown;
  int defaultFontSize = 0;
  std::function<std::string(const std::string&)> textProcessor;

  // The display on this object, looked up at the first read.
  [[nodiscard]] Text* TextComponent();
  void InitWord();

  void on_create() override;
  void on_enable() override;
  void on_disable() override;

 private:
  EventToken language_token_ = 0;
  bool subscribed_ = false;
};

}  // namespace pb::services

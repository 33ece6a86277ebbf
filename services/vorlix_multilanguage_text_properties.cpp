// Owner-filled language text.
#include "services/vorlix_multilanguage_text_properties.h"

#include "services/vorlix_multilanguage.h"

namespace pb::services {

// Fills a Text with whichever key the owner passes to InitWord, which runs Init itself on first
// use and then sets word, font and size.
Text* VorlixMultilanguageTextProperties::TextComponent() {
  if (!textComponent) textComponent = object().get_component<Text>();
  return textComponent.get();
}

// Records the size InitWord falls back on. Calling it again after InitWord would record the size
// set by then, possibly an override.
void VorlixMultilanguageTextProperties::Init() {
  inited = true;
  textComponent = object().get_component<Text>();
  if (textComponent) defaultFontSize = textComponent->font_size;
}

void VorlixMultilanguageTextProperties::InitWord(std::string_view key) {
  if (!inited) Init();
  Text* t = TextComponent();
  if (t == nullptr) return;
  const std::string word = VorlixMultilanguage::GetWord(key);
  t->set_text(textProcessor ? textProcessor(word) : word);
  if (!font.empty()) {
    if (Font* f = VorlixMultilanguage::GetFont(font)) t->font = f->name();
  }
  t->font_size = font_size_for(fontSizeOverrides, VorlixMultilanguage::CurrentLanguage(), defaultFontSize);
}

}  // namespace pb::services

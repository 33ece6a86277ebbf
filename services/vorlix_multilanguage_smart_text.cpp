// The language-following text display.
#include "services/vorlix_multilanguage_smart_text.h"

#include "services/vorlix_multilanguage.h"

namespace pb::services {

// Keeps a Text showing the word for its key in the selected language. Enabling fills it if the
// language differs from the last fill and subscribes InitWord to later changes; disabling
// unsubscribes.
Text* VorlixMultilanguageSmartText::TextComponent() {
  if (!textComponent) textComponent = object().get_component<Text>();
  return textComponent.get();
}

// Taken before InitWord overwrites font_size, so each refill starts from the scene's size and not
// from a previous language's override.
void VorlixMultilanguageSmartText::on_create() {
  if (Text* t = TextComponent()) defaultFontSize = t->font_size;
}

void VorlixMultilanguageSmartText::on_enable() {
  // Changes made while disabled raise no call here, so the language is compared on return.
  if (initedLanguage != VorlixMultilanguage::CurrentLanguage()) InitWord();
  if (!subscribed_) {
    language_token_ = VorlixMultilanguage::onLanguageChanged.subscribe([this] { InitWord(); });
    subscribed_ = true;
  }
}

void VorlixMultilanguageSmartText::on_disable() {
  if (subscribed_) VorlixMultilanguage::onLanguageChanged.unsubscribe(language_token_);
  subscribed_ = false;
}

void VorlixMultilanguageSmartText::InitWord() {
  Text* t = TextComponent();
  if (t == nullptr) return;
  const std::string word = VorlixMultilanguage::GetWord(key);
  t->set_text(textProcessor ? textProcessor(word) : word);
  if (!font.empty()) {
    // A font that is not loaded leaves the display's own face (the engine draws by name).
    if (Font* f = VorlixMultilanguage::GetFont(font)) t->font = f->name();
  }
  initedLanguage = VorlixMultilanguage::CurrentLanguage();
  t->font_size = font_size_for(fontSizeOverrides, initedLanguage, defaultFontSize);
}

}  // namespace pb::services

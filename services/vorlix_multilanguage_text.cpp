// The one-shot language text.
#include "services/vorlix_multilanguage_text.h"

#include "engine/core/engine.h"
#include "engine/ui/graphic.h"
#include "services/vorlix_multilanguage.h"

namespace pb::services {

// Writes the word for the key, and the font if one is named and loaded, into the object's Text.
void VorlixMultilanguageText::on_start() {
  if (Text* t = object().get_component<Text>()) {
    t->set_text(VorlixMultilanguage::GetWord(key));
    if (!font.empty()) {
      if (Font* f = VorlixMultilanguage::GetFont(font)) t->font = f->name();
    }
  }
  // Runs even without a Text, and stays last because the component is finished here.
  pb::destroy(*this);
}

}  // namespace pb::services

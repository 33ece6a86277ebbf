// Queries over the offered languages.
#include "services/vorlix_multilanguage_settings.h"

namespace pb::services {

// Linear searches and copies over the configured list, so a language is offered exactly when some
// entry names it.
bool VorlixMultilanguageSettings::IsLanguageActive(ProjectLanguages language) const {
  for (const LanguageCase& c : activeLanguages) {
    if (c.projectLanguages == language) return true;
  }
  return false;
}

// Repeated entries are kept, so the result is as long as activeLanguages.
std::vector<ProjectLanguages> VorlixMultilanguageSettings::ActiveLanguages() const {
  std::vector<ProjectLanguages> out;
  out.reserve(activeLanguages.size());
  for (const LanguageCase& c : activeLanguages) out.push_back(c.projectLanguages);
  return out;
}

}  // namespace pb::services

// The data asset listing the languages the app offers and the one it falls back to.
#pragma once

#include <vector>

#include "services/project_languages.h"

namespace pb::services {

// One entry of the offered languages.
struct LanguageCase {
  ProjectLanguages projectLanguages = ProjectLanguages::English;
};

struct VorlixMultilanguageSettings {
  std::vector<LanguageCase> activeLanguages{LanguageCase{ProjectLanguages::English}};
  ProjectLanguages defaultLanguage = ProjectLanguages::English;

  [[nodiscard]] bool IsLanguageActive(ProjectLanguages language) const;
  // The entries' languages in list order.
  [[nodiscard]] std::vector<ProjectLanguages> ActiveLanguages() const;
};

}  // namespace pb::services

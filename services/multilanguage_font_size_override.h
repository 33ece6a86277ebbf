// A font size for one language, and the lookup the text components share.
#pragma once

#include <span>

#include "services/project_languages.h"

namespace pb::services {

struct MultilanguageFontSizeOverride {
  ProjectLanguages language = ProjectLanguages::English;
  int fontSize = 0;
};

// The first override of `language`, else `fallback`.
[[nodiscard]] inline int font_size_for(std::span<const MultilanguageFontSizeOverride> overrides,
                                       ProjectLanguages language, int fallback) {
  for (const auto& o : overrides) {
    if (o.language == language) return o.fontSize;
  }
  return fallback;
}

// Editor annotations of fields holding word keys or font names; nothing reads them at run time.
struct VorlixMultilanguageWordAttribute {
  const char* filter = nullptr;
};
struct VorlixMultilanguageFontAttribute {};
struct VorlixRequiredWordAttribute {
  std::span<const char* const> requiredWords;
};

}  // namespace pb::services

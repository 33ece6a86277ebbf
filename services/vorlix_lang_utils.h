// The device's language as one of the framework's languages.
#pragma once

#include <string>
#include <string_view>

#include "services/project_languages.h"

namespace pb::services {

class VorlixLangUtils {
 public:
  // The system language, else the device's display language, else English (with a warning).
  [[nodiscard]] static ProjectLanguages GetSystemLanguage();
  // The default locale's language in English ("German"), asked through the device bridge; "" when
  // the bridge gives no answer.
  [[nodiscard]] static std::string GetDeviceDisplayLanguage();
  [[nodiscard]] static bool IsMuslim(std::string_view language);
  [[nodiscard]] static bool IsMuslim(ProjectLanguages language);
};

}  // namespace pb::services

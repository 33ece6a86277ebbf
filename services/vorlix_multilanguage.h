// The tower-smash interface's words, per-language clips and fonts in the selected language.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/audio/audio.h"
#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/gfx/font.h"
#include "services/project_languages.h"
#include "services/vorlix_multilanguage_settings.h"

namespace pb::services {

// Resources live under assets/: "Language/Text/<Name>.txt" (the word table), every WAV in
// "Language/Audio/<Name>/", and per required font "Language/Fonts/<Name>/<font>" as a ".font" file
// naming one of the engine's fonts in assets/fonts, or a ".ttf" of its own.
class VorlixMultilanguage : public Behaviour {
 public:
  static inline VorlixMultilanguage* instance = nullptr;
  static constexpr std::string_view TEXT_PATH = "Language/Text/";
  static constexpr std::string_view AUDIO_PATH = "Language/Audio/";
  static constexpr std::string_view FONT_PATH = "Language/Fonts/";
  static constexpr std::string_view PREFS_KEY_NAME = "settings.Language";
  static inline const std::string REQUIRED_FONTS[] = {"default"};
  // Raised after every successful selection, once the new tables are in place.
  static inline Event<> onLanguageChanged;

  std::map<ProjectLanguages, ProjectLanguages> linkLanguages{
      {ProjectLanguages::Belarusian, ProjectLanguages::Russian},
      {ProjectLanguages::Catalan, ProjectLanguages::Spanish},
      {ProjectLanguages::Chinese, ProjectLanguages::ChineseSimplified}};
  ProjectLanguages currentLanguage = ProjectLanguages::Unknown;
  std::map<std::string, std::string, std::less<>> loadedWords;
  std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> loadedAudio;
  std::map<std::string, Font*, std::less<>> loadedFonts;
  std::shared_ptr<const VorlixMultilanguageSettings> multilanguageSettings;

  [[nodiscard]] static ProjectLanguages CurrentLanguage();
  static void SetCurrentLanguage(ProjectLanguages language) { ChangeLanguage(language); }
  static void ChangeLanguage(ProjectLanguages language);

  // Ignored silently when the settings do not offer the language.
  void SetLanguage(ProjectLanguages language);
  [[nodiscard]] bool IsLanguageActive(ProjectLanguages language) const;
  void LoadResources(ProjectLanguages language);

  // "" for an empty key. A key the table lacks gives the key itself, with one warning per key and
  // loaded table, so a missing translation shows up on screen instead of a blank.
  [[nodiscard]] static std::string GetWord(std::string_view key);
  // The word with every "{0}" replaced by `argument` ("Level {0} completed!"); a missing word
  // gives its key, as GetWord does. Only {0} is filled: other braces stay as they are.
  [[nodiscard]] static std::string FormatWord(std::string_view key, std::string_view argument);
  [[nodiscard]] static std::string FormatWord(std::string_view key, int argument);
  // nullptr when the language has no clip of that name.
  [[nodiscard]] static std::shared_ptr<AudioClip> GetAudio(std::string_view key);
  [[nodiscard]] static Font* GetFont(std::string_view name);
  // Loaded from `resources` on every call: the language's font, else the default language's.
  [[nodiscard]] static Font* GetFont(const Resources& resources, std::string_view name, ProjectLanguages language);
  // The language's table in `resources`; empty for a missing table or one that is not text.
  [[nodiscard]] static std::map<std::string, std::string, std::less<>> GetWords(const Resources& resources,
                                                                                ProjectLanguages language);

  // The word table format: pieces cut at every CR and every LF, the first piece skipped, empty
  // pieces skipped, each other piece cut at its first '='. Nothing is trimmed. A piece without '='
  // is skipped with a warning; a repeated key keeps its first value, with a warning.
  [[nodiscard]] static std::map<std::string, std::string, std::less<>> parse_words(std::string_view text,
                                                                                   std::string_view source = {});

  void on_create() override;
  void on_destroy() override;

 private:
  [[nodiscard]] const VorlixMultilanguageSettings& settings() const;
  [[nodiscard]] static Font* load_font(const Resources& resources, std::string_view language_name,
                                       std::string_view font_name);
  std::set<std::string, std::less<>> missing_reported_;
};

}  // namespace pb::services

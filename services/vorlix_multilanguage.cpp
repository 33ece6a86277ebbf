// Language choice at creation, word-table parsing and the per-language resource loads.
#include "services/vorlix_multilanguage.h"

#include <algorithm>
#include <map>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "services/vorlix_lang_utils.h"

namespace pb::services {

namespace {
// Picks a language when the service is created, then loads that language's words, audio clips and
// fonts and serves them through static lookups on the one live instance. Every change goes through
// SetLanguage, which saves the choice, replaces the loaded tables and then tells listeners. Word
// tables are plain text split into key and value pairs, while fonts are cached with the resources
// they came from.
const VorlixMultilanguageSettings& fallback_settings() {
  static const VorlixMultilanguageSettings settings;
  return settings;
}

// The faces languages bring of their own, by file.
struct LanguageFaces {
  // The map owns the faces and is keyed by full path; load_font hands out plain pointers that
  // callers must not delete.
  std::map<std::string, std::unique_ptr<Font>, std::less<>> by_file;
};
}  // namespace

const VorlixMultilanguageSettings& VorlixMultilanguage::settings() const {
  return multilanguageSettings ? *multilanguageSettings : fallback_settings();
}

void VorlixMultilanguage::on_create() {
  instance = this;
  if (!multilanguageSettings) {
    Log::error("[Multilanguage]: No multilanguage settings were set; offering English only.");
  }
  ProjectLanguages language = ProjectLanguages::English;
  PrefStore& store = engine().prefs();
  const int stored = store.get_int(PREFS_KEY_NAME, -1);
  // The key must exist and its number must still be a language value; otherwise the device is
  // asked as if nothing were stored.
  if (store.has_key(PREFS_KEY_NAME) && is_language_value(stored)) {
    language = static_cast<ProjectLanguages>(stored);
  } else {
    language = VorlixLangUtils::GetSystemLanguage();
    // The link table redirects a detected language only; a stored choice is taken as it is.
    if (auto it = linkLanguages.find(language); it != linkLanguages.end()) language = it->second;
  }
  // SetLanguage returns without loading anything for an inactive language, so the swap has to come
  // first. The default language must itself be active for the same reason.
  if (!IsLanguageActive(language)) language = settings().defaultLanguage;
  SetLanguage(language);
}

void VorlixMultilanguage::on_destroy() {
  // Clears the pointer only if it still names this object, so a newer service that took over stays
  // registered.
  if (instance == this) instance = nullptr;
}

ProjectLanguages VorlixMultilanguage::CurrentLanguage() {
  return instance != nullptr ? instance->currentLanguage : ProjectLanguages::Unknown;
}

void VorlixMultilanguage::ChangeLanguage(ProjectLanguages language) {
  if (instance == nullptr) {
    Log::error("[Multilanguage]: No language service exists; cannot change the language.");
    return;
  }
  instance->SetLanguage(language);
}

bool VorlixMultilanguage::IsLanguageActive(ProjectLanguages language) const {
  return settings().IsLanguageActive(language);
}

// Listeners are told last, so they already find the new language and its words when they refresh.
// The choice is saved even when it came from detection, so later starts take the stored branch in
// on_create. It is saved as the enum's number, so renumbering the enum would change what saved
// choices mean.
void VorlixMultilanguage::SetLanguage(ProjectLanguages language) {
  if (!IsLanguageActive(language)) return;
  Log::info("[Multilanguage]: Selected language - {}", language_name(language));
  engine().prefs().set_int(PREFS_KEY_NAME, static_cast<int>(language));
  currentLanguage = language;
  LoadResources(language);
  onLanguageChanged.raise();
}

void VorlixMultilanguage::LoadResources(ProjectLanguages language) {
  const std::string_view name = language_name(language);
  loadedWords = GetWords(engine().resources(), language);
  // A key missing in the last language may warn again, since the new table is a different one.
  missing_reported_.clear();
  Log::info("[Multilanguage]: Loaded {} words!", loadedWords.size());

  loadedAudio.clear();
  const auto clips = AudioClip::load_all(engine().resources(), std::string(AUDIO_PATH) + std::string(name) + "/");
  Log::info("[Multilanguage]: Loaded {} audio files!", clips.size());
  for (const auto& clip : clips) loadedAudio.emplace(clip->name(), clip);

  loadedFonts.clear();
  for (const std::string& font : REQUIRED_FONTS) {
    Font* f = load_font(engine().resources(), name, font);
    // A font the language lacks is taken from the default language. If that fails too, null is
    // stored, and GetFont returns null just as for an unknown name.
    if (f == nullptr) f = load_font(engine().resources(), language_name(settings().defaultLanguage), font);
    loadedFonts[font] = f;
  }
}

std::string VorlixMultilanguage::GetWord(std::string_view key) {
  if (key.empty()) return {};
  if (instance == nullptr) {
    Log::error("[Multilanguage]: No language service exists; the word \"{}\" shows as its key.", key);
    return std::string(key);
  }
  if (auto it = instance->loadedWords.find(key); it != instance->loadedWords.end()) return it->second;
  // insert reports true only for a new key, so a word asked for repeatedly warns once per language
  // load.
  if (instance->missing_reported_.insert(std::string(key)).second) {
    Log::warning("[Multilanguage]: No word \"{}\" in the {} table; the key is shown instead.", key,
                 language_name(instance->currentLanguage));
  }
  return std::string(key);
}

std::string VorlixMultilanguage::FormatWord(std::string_view key, std::string_view argument) {
  std::string word = GetWord(key);
  constexpr std::string_view kPlaceholder = "{0}";
  // The search resumes after the inserted argument, so an argument that itself contains "{0}" is
  // not expanded again and the loop ends. For "Level {0}" with "12", the match is at 6, the word
  // becomes "Level 12" and the search goes on from 8.
  for (std::size_t at = word.find(kPlaceholder); at != std::string::npos;
       at = word.find(kPlaceholder, at + argument.size())) {
    word.replace(at, kPlaceholder.size(), argument);
  }
  return word;
}

std::string VorlixMultilanguage::FormatWord(std::string_view key, int argument) {
  return FormatWord(key, std::to_string(argument));
}

std::shared_ptr<AudioClip> VorlixMultilanguage::GetAudio(std::string_view key) {
  if (instance == nullptr) return nullptr;
  auto it = instance->loadedAudio.find(key);
  return it != instance->loadedAudio.end() ? it->second : nullptr;
}

Font* VorlixMultilanguage::GetFont(std::string_view name) {
  if (instance == nullptr) return nullptr;
  auto it = instance->loadedFonts.find(name);
  return it != instance->loadedFonts.end() ? it->second : nullptr;
}

// Works without a live service: the language is passed in, and the built-in settings supply the
// fallback language when no instance exists.
Font* VorlixMultilanguage::GetFont(const Resources& resources, std::string_view name, ProjectLanguages language) {
  if (Font* f = load_font(resources, language_name(language), name)) return f;
  const ProjectLanguages fallback =
      instance != nullptr ? instance->settings().defaultLanguage : fallback_settings().defaultLanguage;
  return load_font(resources, language_name(fallback), name);
}

Font* VorlixMultilanguage::load_font(const Resources& resources, std::string_view language_name,
                                     std::string_view font_name) {
  // A value without a name would otherwise build a path with an empty folder part.
  if (language_name.empty()) return nullptr;
  const std::string path = std::string(FONT_PATH) + std::string(language_name) + "/" + std::string(font_name);
  const auto file = resources.find(path, {".font", ".ttf"});
  if (!file) return nullptr;
  if (file->extension() == ".font") {
    // An alias: the file names one of the engine's fonts, so every language can share DejaVu.
    auto text = Resources::read_file(*file);
    if (!text) return nullptr;
    // Trailing line ends and spaces are trimmed because the rest is used as the font's name.
    std::string alias = *text;
    while (!alias.empty() && (alias.back() == '\n' || alias.back() == '\r' || alias.back() == ' ')) alias.pop_back();
    return Font::get(resources, alias);
  }
  // A face of the language's own, loaded once per file for these resources and ended with them.
  auto& own_faces = resources.loaded<LanguageFaces>().by_file;
  const std::string key = file->string();
  auto it = own_faces.find(key);
  // The load result is stored whatever it is, so later requests for the same path take the entry
  // instead of reading the file again.
  if (it == own_faces.end()) it = own_faces.emplace(key, Font::load(*file)).first;
  return it->second.get();
}

std::map<std::string, std::string, std::less<>> VorlixMultilanguage::GetWords(const Resources& resources,
                                                                              ProjectLanguages language) {
  const std::string_view name = language_name(language);
  if (name.empty()) return {};
  const auto file = resources.find(std::string(TEXT_PATH) + std::string(name), {".txt"});
  if (!file) return {};
  const auto text = Resources::read_file(*file);
  // A zero byte marks the file as something other than the expected text, as UTF-16 with Latin
  // letters would be. The empty table then makes GetWord show keys.
  if (!text || text->find('\0') != std::string::npos) return {};
  return parse_words(*text, file->filename().string());
}

std::map<std::string, std::string, std::less<>> VorlixMultilanguage::parse_words(std::string_view text,
                                                                                 std::string_view source) {
  std::map<std::string, std::string, std::less<>> words;
  std::size_t start = 0;
  bool first = true;
  int piece_number = 0;
  // The limit includes text.size(), where substr still gives a valid empty piece; the next start
  // lies beyond it and ends the loop.
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view piece = text.substr(start, end - start);
    // Empty pieces count too. In "head\r\nplay=Play", "head" is piece 1, the gap between \r and \n
    // is piece 2 and the pair is piece 3.
    ++piece_number;
    start = end + 1;
    // The first piece is dropped whatever it holds, so a word placed there would never load.
    if (first) {
      first = false;
      continue;
    }
    if (piece.empty()) continue;
    const std::size_t eq = piece.find('=');
    if (eq == std::string_view::npos) {
      Log::warning("[Multilanguage]: {} piece {}: no '=' in \"{}\"; the line is skipped.", source, piece_number, piece);
      continue;
    }
    // The split is at the first '=', so "sum=a=b" gives the key "sum" and the value "a=b". Spaces
    // around the sign are kept as part of the key or value.
    auto [it, added] = words.emplace(std::string(piece.substr(0, eq)), std::string(piece.substr(eq + 1)));
    if (!added) {
      Log::warning("[Multilanguage]: {} piece {}: the key \"{}\" appears again; the first value is kept.", source,
                   piece_number, it->first);
    }
  }
  return words;
}

}  // namespace pb::services

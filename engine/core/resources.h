// Read-only content in the assets folder, the streaming-assets folder and the writable user data folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/cache_set.h"

namespace pb {

class Resources {
 public:
  // An empty assets folder means: PLAYBOX_ASSETS_DIR from the environment, then `assets/` beside the
  // executable, then the source tree's. An empty data folder means $XDG_DATA_HOME/playbox (or
  // ~/.local/share/playbox). The data folder is created when missing.
  Resources(std::filesystem::path assets_dir, std::filesystem::path data_dir);

  [[nodiscard]] const std::filesystem::path& assets_dir() const { return assets_; }
  [[nodiscard]] std::filesystem::path streaming_assets_dir() const { return assets_ / "streaming"; }
  [[nodiscard]] const std::filesystem::path& data_dir() const { return data_; }

  // A text resource by path inside assets/, without its extension (".txt", ".json", ".csv",
  // ".xml", ".bytes" are tried in turn; a path with an extension is taken as it is).
  // Nothing (and a logged error) when absent.
  [[nodiscard]] std::optional<std::string> load_text(std::string_view path) const;
  [[nodiscard]] std::optional<std::vector<std::uint8_t>> load_bytes(std::string_view path) const;
  // The resolved file of a resource path, if one exists.
  [[nodiscard]] std::optional<std::filesystem::path> find(std::string_view path,
                                                          std::initializer_list<std::string_view> extensions) const;

  // Files of a folder whose names match a wildcard ('*' any run, '?' one character), sorted by name.
  [[nodiscard]] static std::vector<std::filesystem::path> list(const std::filesystem::path& folder,
                                                               std::string_view wildcard);
  [[nodiscard]] static bool wildcard_match(std::string_view pattern, std::string_view name);

  // Plain file operations for the data folder; errors are logged and give the neutral result.
  [[nodiscard]] static std::optional<std::string> read_file(const std::filesystem::path& file);
  static bool write_file(const std::filesystem::path& file, std::string_view contents);

  // What a module made from these assets (the faces of the fonts, ...), kept for as long as the
  // resources are and so ended with their engine. Loading is no change to the assets, so a const
  // Resources may fill it.
  template <class T>
  T& loaded() const {
    return loaded_.get<T>();
  }

 private:
  std::filesystem::path assets_;
  std::filesystem::path data_;
  mutable CacheSet loaded_;
};

}  // namespace pb

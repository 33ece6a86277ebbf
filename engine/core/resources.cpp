// Folders and plain file access for content and user data.
#include "engine/core/resources.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/log.h"

#ifndef PLAYBOX_ASSETS_DIR
// Resolves resource names to files in the assets folder, and reads, lists and writes whole files.
// The constructor settles the assets and data folders once, each from its argument or, when that
// is empty, from the environment and then a fallback. Loading goes through find and then
// read_file, and a failure in either is logged and comes back as nullopt. Writing takes a separate
// path through a temporary file, a sync and a rename.
#define PLAYBOX_ASSETS_DIR "assets"
#endif

namespace pb {
namespace fs = std::filesystem;

namespace {

// The environment variable wins without a check that its folder exists; next comes an assets
// folder beside the executable, then the path compiled in.
fs::path default_assets_dir() {
  if (const char* env = std::getenv("PLAYBOX_ASSETS_DIR"); env != nullptr && *env != '\0') return env;
  std::error_code ec;
  // On Linux this link names the running binary, so the lookup does not depend on the working
  // directory.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    fs::path beside = exe.parent_path() / "assets";
    if (fs::is_directory(beside, ec)) return beside;
  }
  return PLAYBOX_ASSETS_DIR;
}

fs::path default_data_dir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') return fs::path(xdg) / "playbox";
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return fs::path(home) / ".local" / "share" / "playbox";
  }
  return fs::temp_directory_path() / "playbox";
}

}  // namespace

Resources::Resources(fs::path assets_dir, fs::path data_dir)
    : assets_(assets_dir.empty() ? default_assets_dir() : std::move(assets_dir)),
      data_(data_dir.empty() ? default_data_dir() : std::move(data_dir)) {
  std::error_code ec;
  fs::create_directories(data_, ec);
  // A folder that exists already is no error. On failure the object is still built and content can
  // still be loaded.
  if (ec)
    Log::error("The user data folder {} could not be created ({}); progress will not be kept.", data_.string(),
               ec.message());
}

std::optional<fs::path> Resources::find(std::string_view path,
                                        std::initializer_list<std::string_view> extensions) const {
  std::error_code ec;
  const fs::path base = assets_ / fs::path(path);
  // A name with an extension is tried as it stands first. If that fails, the extensions are
  // appended rather than swapped in: "level.1" becomes "level.1.txt". The first hit in list order
  // wins, so load_text prefers notes.txt to notes.json.
  if (fs::path(path).has_extension() && fs::is_regular_file(base, ec)) return base;
  for (std::string_view ext : extensions) {
    fs::path candidate = base;
    candidate += ext;
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::string> Resources::load_text(std::string_view path) const {
  const auto file = find(path, {".txt", ".json", ".csv", ".xml", ".bytes"});
  if (!file) {
    Log::error("No text resource '{}' in {}.", path, assets_.string());
    return std::nullopt;
  }
  return read_file(*file);
}

std::optional<std::vector<std::uint8_t>> Resources::load_bytes(std::string_view path) const {
  const auto file = find(path, {".bytes", ".bin", ".txt"});
  if (!file) {
    Log::error("No resource '{}' in {}.", path, assets_.string());
    return std::nullopt;
  }
  auto text = read_file(*file);
  if (!text) return std::nullopt;
  return std::vector<std::uint8_t>(text->begin(), text->end());
}

bool Resources::wildcard_match(std::string_view pattern, std::string_view name) {
  // Iterative match with one backtrack point for the last '*'.
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = std::string_view::npos;
  std::size_t mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // Lets the star match nothing at first, and remembers where to resume if that proves too
      // short.
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      // Mismatch after a star: the star takes one more character and the rest of the pattern
      // starts over. With "a*c" on "abcc" the star first takes "b", then "bc", and the last "c"
      // ends the match.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<fs::path> Resources::list(const fs::path& folder, std::string_view wildcard) {
  std::vector<fs::path> out;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return out;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.is_regular_file(ec) && wildcard_match(wildcard, entry.path().filename().string())) {
      out.push_back(entry.path());
    }
  }
  // Directory iteration has no defined order; sorting gives the same list on every run.
  std::sort(out.begin(), out.end());
  return out;
}

std::optional<std::string> Resources::read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::error("Could not read {}.", file.string());
    return std::nullopt;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  // An empty file makes the stream insertion above set a fail flag on ss, but str() still gives an
  // empty string, so it counts as read.
  return std::move(ss).str();
}

namespace {

// Every byte, or false with errno set.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    // A signal may interrupt the call before anything is written; that is retried, and a partial
    // write continues from the first byte not yet taken.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Syncs the directory entry, so that a finished rename also survives a power cut. An empty folder,
// as from a bare file name, means the current one.
void sync_folder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // best effort: the rename itself is already done
  ::close(fd);
}

}  // namespace

bool Resources::write_file(const fs::path& file, std::string_view contents) {
  std::error_code ec;
  // The error code is not looked at: if the folder is missing, the open below fails and reports
  // it.
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  // Written beside the target and renamed over it only once every byte is on the disk, so neither
  // a crash nor a full disk ever leaves the old file replaced by a short one.
  fs::path temp = file;
  // Staying in the same folder keeps both names on one file system, which rename needs in order to
  // replace the target in one step.
  temp += ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::error("Could not write {}: {}.", file.string(), std::strerror(errno));
    return false;
  }
  // Each step is checked: on a full disk write() may succeed and only fsync or close fail.
  bool ok = write_all(fd, contents) && ::fsync(fd) == 0;
  // Saved at once, because the close below may overwrite errno.
  int error = ok ? 0 : errno;
  // Closes the descriptor even after a failed write, but its error counts only if all went well
  // before, so the first cause is the one logged.
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    Log::error("Could not write {} ({}); the file keeps what it held before.", file.string(), std::strerror(error));
    return false;
  }
  sync_folder(file.parent_path());
  return true;
}

}  // namespace pb

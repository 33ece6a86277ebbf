// The preference store: string keys to int, float or string, kept in memory and written through
// to SQLite in the user data folder.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace pb {

class PrefStore {
 public:
  using Value = std::variant<int, float, std::string>;

  // An empty path keeps the store in memory only (tests that do not care about persistence).
  // A file that is not a readable store is moved aside (one logged error) and a fresh one starts.
  explicit PrefStore(std::filesystem::path file = {});
  ~PrefStore();  // commits what is still pending
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // The caller's default for an absent key or a key holding another type.
  [[nodiscard]] int get_int(std::string_view key, int fallback = 0) const;
  [[nodiscard]] float get_float(std::string_view key, float fallback = 0.0f) const;
  [[nodiscard]] std::string get_string(std::string_view key, std::string_view fallback = {}) const;
  [[nodiscard]] bool has_key(std::string_view key) const;

  void set_int(std::string_view key, int value);
  void set_float(std::string_view key, float value);
  void set_string(std::string_view key, std::string_view value);
  void delete_key(std::string_view key);
  void delete_all();

  // Writes every change since the last commit in one transaction. The engine calls it at the end
  // of each frame and on pause, focus loss and quit; it does nothing when nothing changed.
  void commit();

  [[nodiscard]] const std::map<std::string, Value, std::less<>>& values() const { return values_; }
  [[nodiscard]] const std::filesystem::path& file() const { return file_; }

 private:
  struct Db;
  enum class Change : unsigned char { None, Set, Deleted };
  void open();
  void mark(std::string_view key, Change change);
  template <class T, class In>
  void assign(std::string_view key, const In& value);

  std::filesystem::path file_;
  std::unique_ptr<Db> db_;
  std::map<std::string, Value, std::less<>> values_;
  // Keys touched since opening. Written entries stay (as None) so a key changed every frame costs
  // no allocation after its first change.
  std::map<std::string, Change, std::less<>> changes_;
  std::size_t pending_ = 0;  // entries of changes_ that are not None
  bool cleared_ = false;     // delete_all since the last commit
  bool failing_ = false;     // the last commit failed; its error is not repeated every frame
};

}  // namespace pb

// The preference store: string keys to int, float or string, kept in memory and written through
// to SQLite in the user data folder.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pb {

class PrefStore {
 public:
  using Value = std::variant<int, float, std::string>;

  // An empty path keeps the store in memory only (tests that do not care about persistence).
  // A file SQLite cannot read and write as a sound store is moved aside (one logged error) and a
  // fresh one starts. A file that cannot be used for now (locked past a bounded wait, a full disk,
  // a read-only file or folder) is left alone: what can be read of it is loaded, one error says so,
  // and the changes are kept and saved at a later commit once the file can be written.
  //
  // Creating a store costs several waits for the disk. With Creation::AtFirstCommit a file that does
  // not exist yet is made at the first commit instead (values set meanwhile are saved then), so a
  // first start shows its first frame without waiting on them.
  enum class Creation { AtOnce, AtFirstCommit };
  explicit PrefStore(std::filesystem::path file = {}, Creation creation = Creation::AtOnce);
  ~PrefStore();  // commits what is still pending
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // The caller's default for an absent key or a key holding another type.
  [[nodiscard]] int get_int(std::string_view key, int fallback = 0) const;
  [[nodiscard]] float get_float(std::string_view key, float fallback = 0.0f) const;
  [[nodiscard]] std::string get_string(std::string_view key, std::string_view fallback = {}) const;
  [[nodiscard]] bool has_key(std::string_view key) const;

  void set_int(std::string_view key, int value);
  // Adds to an int (an absent key, or one of another type, counts as 0) and stops at the int's
  // limits rather than wrapping, so a counter of levels or coins never turns negative. Gives the
  // value stored.
  int add_int(std::string_view key, int delta);
  void set_float(std::string_view key, float value);
  void set_string(std::string_view key, std::string_view value);
  void delete_key(std::string_view key);
  void delete_all();

  // Writes every change since the last commit in one transaction. The engine calls it at the end
  // of each frame and on pause, focus loss and quit; it does nothing when nothing changed. It never
  // waits for a lock: a file that cannot be written keeps the changes, and is tried again at most
  // once a second. A save that fails for any other reason (it would fail again at every try) is
  // damage: the file is moved aside and a fresh store holding every value takes its place.
  void commit();
  // Keys set or deleted since the last save that reached the file.
  [[nodiscard]] std::vector<std::string> unsaved_keys() const;
  // How many times a save has gone to the file, whether it succeeded or not.
  [[nodiscard]] int save_tries() const { return save_tries_; }
  // The file is still to be made, at the next commit.
  [[nodiscard]] bool creation_pending() const { return creation_pending_; }

  [[nodiscard]] const std::map<std::string, Value, std::less<>>& values() const { return values_; }
  [[nodiscard]] const std::filesystem::path& file() const { return file_; }

 private:
  struct Db;
  using Values = std::map<std::string, Value, std::less<>>;
  enum class Change : unsigned char { None, Set, Deleted };
  void open();
  void create_file();
  bool reopen(bool last);
  void start_afresh(const std::string& why, Values carried);
  void flush(bool last);
  bool write_changes(Db& db);
  void report_lost(std::string_view why) const;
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
  bool waiting_ = false;     // the file could not be opened for writing; reopen() is tried at commits
  int save_tries_ = 0;
  bool started_afresh_ = false;                       // a damaged file was replaced in this session
  bool creation_pending_ = false;                     // Creation::AtFirstCommit and no file yet
  std::chrono::steady_clock::time_point next_try_{};  // while failing or waiting: no try before this
};

}  // namespace pb

// The preference store: an in-memory map written through to SQLite once per frame.
#include "engine/core/prefs.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/core/log.h"

namespace pb {
namespace {
// Floats compare by their bits for "already set": -0 replaces 0, and a NaN stored again is the same.
std::uint32_t float_bits(float f) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// A save inside a frame never waits for a lock: a frame that waited would stall the game for as long
// as another copy of it holds the file. A locked save is kept and tried again a second later.
constexpr int kFrameBusyTimeoutMs = 0;
// At start and at exit a lock is waited out longer: saved progress that is not shown, or not saved,
// costs more than a slow start or a slow quit.
constexpr int kOpenBusyTimeoutMs = 1500;
// While the file cannot be written (locked, full, read-only), saving or opening it again is tried at
// a flush with changes at most this often (and always at the last flush).
constexpr auto kRetryInterval = std::chrono::seconds(1);

// The type column keeps int 1, float 1.0 and string "1" apart; names rather than numbers so the
// file reads sensibly in the sqlite3 shell.
constexpr std::string_view kTypeInt = "int";
constexpr std::string_view kTypeFloat = "float";
constexpr std::string_view kTypeString = "string";

enum class Outcome { Ok, Damaged, Unavailable };

// Whether a failure says the file's contents are bad (move it aside) or only that we cannot use it
// right now (locked, unwritable folder, disk full): those files must never be touched.
Outcome classify(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Outcome::Damaged : Outcome::Unavailable;
}

// A save may fail only because the file cannot be written for now; any other failure (a constraint,
// a mismatch, a table that is not ours) would fail the same way at every retry, for ever.
bool save_can_succeed_later(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_NOMEM:
    case SQLITE_PERM:
      return true;
    default:
      return false;
  }
}

// The table exactly as the store makes it, column by column as table_info reports it.
struct Column {
  std::string_view name;
  std::string_view type;
  bool not_null;
  bool primary_key;
};
constexpr Column kColumns[] = {
    {"key", "TEXT", true, true},
    {"type", "TEXT", true, false},
    {"value", "", false, false},
};
constexpr std::string_view kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID";

bool same_word(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The header fields SQLite needs in order to read and write a file; a file written by a later
// SQLite, or damaged in one of these bytes, is read-only or unreadable at every start.
std::string header_fault(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char h[100] = {};
  if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return {};  // short files are SQLite's to judge
  if (std::memcmp(h, "SQLite format 3", 16) != 0) return {};      // so are files of other bytes
  if (h[18] != 1 && h[18] != 2) return fmt::format("header byte 18 (write version) is {}", h[18]);
  if (h[19] != 1 && h[19] != 2) return fmt::format("header byte 19 (read version) is {}", h[19]);
  if (h[47] > 4) return fmt::format("header byte 47 (schema format) is {}", h[47]);
  return {};
}

std::string column_string(sqlite3_stmt* stmt, int col) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
  const int bytes = sqlite3_column_bytes(stmt, col);
  return text ? std::string(text, static_cast<std::size_t>(bytes)) : std::string();
}

struct Unreadable {
  std::size_t count = 0;
  std::string first_key;
  std::string first_reason;
};

// Moves a damaged store and its journal files out of the way. A stale -wal or -journal left beside a
// fresh database would be replayed into it, so they travel with the file; -shm is only an index.
std::filesystem::path move_aside(const std::filesystem::path& file, std::error_code& ec) {
  namespace fs = std::filesystem;
  const auto now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  const std::string base = file.string() + ".damaged-" + std::to_string(now);
  fs::path target = base;
  for (int i = 2; fs::exists(target, ec); ++i) target = base + "-" + std::to_string(i);
  ec.clear();
  fs::rename(file, target, ec);
  if (ec) return {};
  for (const char* suffix : {"-wal", "-journal"}) {
    const fs::path side = file.string() + suffix;
    std::error_code side_ec;
    if (!fs::exists(side, side_ec)) continue;
    fs::rename(side, target.string() + suffix, side_ec);
    if (side_ec) fs::remove(side, side_ec);
  }
  std::error_code shm_ec;
  fs::remove(file.string() + "-shm", shm_ec);
  return target;
}

}  // namespace

struct PrefStore::Db {
  sqlite3* handle = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* erase = nullptr;
  sqlite3_stmt* erase_all = nullptr;
  std::string error;           // what the last failed call said
  int error_code = SQLITE_OK;  // and its result code
  bool misshapen = false;      // the table is not the store's; what could be read of it was loaded

  Db() = default;
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;
  ~Db() {
    for (sqlite3_stmt* s : {begin, commit, rollback, upsert, erase, erase_all}) sqlite3_finalize(s);
    sqlite3_close(handle);
  }

  Outcome fail(int rc) {
    error = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
    error_code = rc;
    return classify(rc);
  }

  Outcome exec(const char* sql) {
    const int rc = sqlite3_exec(handle, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? Outcome::Ok : fail(rc);
  }

  // A prepare that fails after the file opened cleanly means the table is not shaped as ours.
  Outcome prepare(const char* sql, sqlite3_stmt*& stmt) {
    const int rc = sqlite3_prepare_v3(handle, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc == SQLITE_OK) return Outcome::Ok;
    const Outcome o = fail(rc);
    return (rc & 0xff) == SQLITE_ERROR ? Outcome::Damaged : o;
  }

  bool run(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) {
      error = sqlite3_errmsg(handle);
      error_code = sqlite3_extended_errcode(handle);
    }
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE;
  }

  // Opens for reading and writing, waiting out a lock for busy_ms.
  Outcome open(const std::filesystem::path& file, std::map<std::string, Value, std::less<>>& out, Unreadable& bad,
               int busy_ms);
  // Only loads: for a file that cannot be written now.
  Outcome open_to_read(const std::filesystem::path& file, std::map<std::string, Value, std::less<>>& out,
                       Unreadable& bad);
  Outcome open_unchanging(const std::filesystem::path& file, std::map<std::string, Value, std::less<>>& out,
                          Unreadable& bad);
  Outcome check_integrity();
  Outcome compare_table(std::string& difference, std::size_t& columns);
  Outcome load(std::map<std::string, Value, std::less<>>& out, Unreadable& bad);
};

// Durability: WAL with synchronous=NORMAL. A commit in WAL mode is complete once its frames are
// written into the -wal file, and a write() that returned belongs to the kernel, so SIGKILL at any
// later moment cannot lose it; NORMAL only skips the fsync that would also cover power loss. That
// fsync on every frame that changed something is the cost FULL would add, against a power cut that
// under NORMAL rolls back at most the changes since the last checkpoint and never damages the file.
Outcome PrefStore::Db::open(const std::filesystem::path& file, std::map<std::string, Value, std::less<>>& out,
                            Unreadable& bad, int busy_ms) {
  if (file.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);  // a failure shows up as the open failing
  }
  if (std::string fault = header_fault(file); !fault.empty()) {
    error = std::move(fault);
    return Outcome::Damaged;
  }
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  const std::string name = file.string();
  if (const int rc = sqlite3_open_v2(name.c_str(), &handle, flags, nullptr); rc != SQLITE_OK) return fail(rc);
  sqlite3_extended_result_codes(handle, 1);
  sqlite3_busy_timeout(handle, busy_ms);
  // SQLite opens a file it may not write (its permissions, a read-only folder) for reading only.
  if (sqlite3_db_readonly(handle, "main") == 1) {
    error = "the file or its folder is read-only";
    return Outcome::Unavailable;
  }

  // Everything is read and checked before the first write, so a file found damaged is moved aside
  // exactly as it was. The first read of the header is where a file of random bytes fails.
  if (Outcome o = check_integrity(); o != Outcome::Ok) return o;
  if (Outcome o = load(out, bad); o != Outcome::Ok) return o;
  if (Outcome o = exec("PRAGMA journal_mode=WAL"); o != Outcome::Ok) return o;
  if (Outcome o = exec("PRAGMA synchronous=NORMAL"); o != Outcome::Ok) return o;
  if (Outcome o = exec(kCreateTable.data()); o != Outcome::Ok) return o;
  const std::pair<const char*, sqlite3_stmt**> statements[] = {
      {"BEGIN IMMEDIATE", &begin},
      {"COMMIT", &commit},
      {"ROLLBACK", &rollback},
      {"INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)", &upsert},
      {"DELETE FROM prefs WHERE key = ?1", &erase},
      {"DELETE FROM prefs", &erase_all},
  };
  for (const auto& [sql, stmt] : statements) {
    if (Outcome o = prepare(sql, *stmt); o != Outcome::Ok) return o;
  }
  sqlite3_busy_timeout(handle, kFrameBusyTimeoutMs);
  return Outcome::Ok;
}

Outcome PrefStore::Db::open_to_read(const std::filesystem::path& file, std::map<std::string, Value, std::less<>>& out,
                                    Unreadable& bad) {
  const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
  if (const int rc = sqlite3_open_v2(file.c_str(), &handle, flags, nullptr); rc != SQLITE_OK) return fail(rc);
  sqlite3_extended_result_codes(handle, 1);
  sqlite3_busy_timeout(handle, kFrameBusyTimeoutMs);  // a lock was waited out already
  if (Outcome o = check_integrity(); o != Outcome::Ok) return o;
  return load(out, bad);
}

// In a folder that cannot be written SQLite cannot make the shared-memory index a store in WAL
// mode needs even for reading; read as an unchanging file, it needs none.
Outcome PrefStore::Db::open_unchanging(const std::filesystem::path& file,
                                       std::map<std::string, Value, std::less<>>& out, Unreadable& bad) {
  std::string uri = "file:";
  for (const char c : file.string()) {
    if (c == '?' || c == '#' || c == '%') {
      uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    } else {
      uri += c;
    }
  }
  uri += "?immutable=1";
  const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
  if (const int rc = sqlite3_open_v2(uri.c_str(), &handle, flags, nullptr); rc != SQLITE_OK) return fail(rc);
  sqlite3_extended_result_codes(handle, 1);
  if (Outcome o = check_integrity(); o != Outcome::Ok) return o;
  return load(out, bad);
}

Outcome PrefStore::Db::check_integrity() {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(handle, "PRAGMA integrity_check(1)", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    // A plain error here is SQLite refusing the file's schema ("unsupported file format").
    const Outcome o = fail(rc);
    return (rc & 0xff) == SQLITE_ERROR ? Outcome::Damaged : o;
  }
  rc = sqlite3_step(stmt);
  Outcome o = Outcome::Ok;
  if (rc != SQLITE_ROW) {
    o = fail(rc);
  } else if (std::string verdict = column_string(stmt, 0); verdict != "ok") {
    for (char& c : verdict) c = c == '\n' ? ' ' : c;  // one log line
    error = "integrity check: " + verdict;
    o = Outcome::Damaged;
  }
  sqlite3_finalize(stmt);
  return o;
}

// The table is looked up as SQLite resolves it for the writes (a name in another case, or stored as
// a blob in the schema, still names it), never by matching the schema's text ourselves. Names and
// types compare as SQLite compares them, without regard to case. `difference` is left empty when the
// table is exactly the store's; `columns` is 0 when there is no table.
Outcome PrefStore::Db::compare_table(std::string& difference, std::size_t& columns) {
  sqlite3_stmt* stmt = nullptr;
  if (Outcome o = prepare("PRAGMA table_info(prefs)", stmt); o != Outcome::Ok) return o;
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const std::size_t at = columns++;
    if (!difference.empty()) continue;
    const std::string name = column_string(stmt, 1);
    const std::string type = column_string(stmt, 2);
    const bool not_null = sqlite3_column_int(stmt, 3) != 0;
    const bool has_default = sqlite3_column_type(stmt, 4) != SQLITE_NULL;
    const bool primary_key = sqlite3_column_int(stmt, 5) != 0;
    if (at >= std::size(kColumns)) {
      difference = fmt::format("it has a column \"{}\" the store does not make", name);
      continue;
    }
    const Column& want = kColumns[at];
    if (!same_word(name, want.name) || !same_word(type, want.type) || not_null != want.not_null ||
        primary_key != want.primary_key || has_default) {
      difference =
          fmt::format("column {} is \"{} {}{}{}{}\" where the store makes \"{} {}{}{}\"", at + 1, name, type,
                      not_null ? " NOT NULL" : "", primary_key ? " PRIMARY KEY" : "", has_default ? " DEFAULT" : "",
                      want.name, want.type, want.not_null ? " NOT NULL" : "", want.primary_key ? " PRIMARY KEY" : "");
    }
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return fail(rc);
  if (difference.empty() && columns > 0 && columns < std::size(kColumns)) {
    difference = fmt::format("it has {} of the store's {} columns", columns, std::size(kColumns));
  }
  return Outcome::Ok;
}

// A file without the table is a new store. One whose table is not exactly the store's is damage:
// the writes would fail on it at every start. What can still be read of it is loaded all the same,
// to be carried over into the fresh store that replaces it.
Outcome PrefStore::Db::load(std::map<std::string, Value, std::less<>>& out, Unreadable& bad) {
  std::string difference;
  std::size_t columns = 0;
  if (Outcome o = compare_table(difference, columns); o != Outcome::Ok) return o;
  if (columns == 0) return Outcome::Ok;
  sqlite3_stmt* stmt = nullptr;
  if (!difference.empty()) {
    misshapen = true;
    error = "its table is not the store's: " + difference;
    // By position, as the rows were written: a column the damaged definition added or renamed
    // would move a name off the values stored under it.
    if (sqlite3_prepare_v2(handle, "SELECT * FROM prefs", -1, &stmt, nullptr) != SQLITE_OK ||
        sqlite3_column_count(stmt) < 3) {
      sqlite3_finalize(stmt);
      return Outcome::Damaged;  // nothing of it can be read
    }
  } else if (Outcome o = prepare("SELECT key, type, value FROM prefs", stmt); o != Outcome::Ok) {
    return o;
  }
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    std::string key = column_string(stmt, 0);
    const std::string type = column_string(stmt, 1);
    const int stored = sqlite3_column_type(stmt, 2);
    const char* reason = nullptr;
    if (type == kTypeInt) {
      const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
      if (stored == SQLITE_INTEGER && v >= INT_MIN && v <= INT_MAX) {
        out.insert_or_assign(std::move(key), Value(std::in_place_type<int>, static_cast<int>(v)));
      } else {
        reason = "not an int";
      }
    } else if (type == kTypeFloat) {
      if (stored == SQLITE_FLOAT || stored == SQLITE_INTEGER) {
        out.insert_or_assign(std::move(key), Value(static_cast<float>(sqlite3_column_double(stmt, 2))));
      } else {
        reason = "not a number";
      }
    } else if (type == kTypeString) {
      if (stored == SQLITE_TEXT || stored == SQLITE_BLOB) {
        out.insert_or_assign(std::move(key), Value(column_string(stmt, 2)));
      } else {
        reason = "not text";
      }
    } else {
      reason = "unknown type";
    }
    if (reason && bad.count++ == 0) {
      bad.first_key = column_string(stmt, 0);
      bad.first_reason = reason;
    }
  }
  const Outcome o = rc == SQLITE_DONE ? Outcome::Ok : fail(rc);
  sqlite3_finalize(stmt);
  if (misshapen) {
    error = "its table is not the store's: " + difference;
    return Outcome::Damaged;
  }
  return o;
}

PrefStore::PrefStore(std::filesystem::path file, Creation creation) : file_(std::move(file)) {
  std::error_code ec;
  creation_pending_ = creation == Creation::AtFirstCommit && !file_.empty() &&
                      std::filesystem::symlink_status(file_, ec).type() == std::filesystem::file_type::not_found;
  if (!creation_pending_) open();
}

// Opens (and so makes) the file as the constructor would have, then replays over what it holds
// every change made before it existed: another copy of the game may have made it meanwhile.
void PrefStore::create_file() {
  creation_pending_ = false;
  Values meanwhile = std::move(values_);
  const auto changes = std::move(changes_);
  const bool cleared = cleared_;
  values_.clear();
  changes_.clear();
  pending_ = 0;
  cleared_ = false;
  open();
  if (cleared) delete_all();
  for (const auto& [key, change] : changes) {
    const auto it = meanwhile.find(key);
    if (change == Change::Set && it != meanwhile.end()) {
      values_.insert_or_assign(key, std::move(it->second));
      mark(key, Change::Set);
    } else if (change == Change::Deleted) {
      delete_key(key);
    }
  }
}

PrefStore::~PrefStore() { flush(true); }

void PrefStore::open() {
  if (file_.empty()) return;
  const std::string name = file_.string();

  auto db = std::make_unique<Db>();
  std::map<std::string, Value, std::less<>> loaded;
  Unreadable bad;
  Outcome outcome = db->open(file_, loaded, bad, kOpenBusyTimeoutMs);
  // SQLite answers some damaged files with "out of memory" on every open. A real shortage would not
  // repeat at once on a file this small to read, so a second identical answer counts as damage.
  if (outcome == Outcome::Unavailable && (db->error_code & 0xff) == SQLITE_NOMEM) {
    db = std::make_unique<Db>();
    loaded.clear();
    bad = {};
    outcome = db->open(file_, loaded, bad, kOpenBusyTimeoutMs);
    if (outcome == Outcome::Unavailable && (db->error_code & 0xff) == SQLITE_NOMEM) outcome = Outcome::Damaged;
  }

  if (outcome == Outcome::Damaged) {
    const std::string why = db->error;
    if (!db->misshapen) loaded.clear();
    db.reset();  // the file must be closed before it can be moved
    start_afresh(why, std::move(loaded));
    flush(false);
    return;
  }
  if (outcome == Outcome::Unavailable) {
    const std::string why = db->error;
    db.reset();
    // Saved progress is shown even while it cannot be saved.
    std::map<std::string, Value, std::less<>> read;
    Unreadable read_bad;
    bool readable = Db().open_to_read(file_, read, read_bad) == Outcome::Ok;
    if (!readable) {
      read.clear();
      readable = Db().open_unchanging(file_, read, read_bad) == Outcome::Ok;
    }
    if (readable) {
      values_ = std::move(read);
      Log::error(
          "prefs: {} can only be read for now ({}); saved preferences are loaded, and changes are kept and "
          "saved once it can be written",
          name, why);
    } else {
      Log::error(
          "prefs: cannot open {} ({}); preferences are kept in memory and saved once it can be opened. Check "
          "that the folder is writable and no other copy of the game is using it",
          name, why);
    }
    waiting_ = true;
    next_try_ = std::chrono::steady_clock::now() + kRetryInterval;
    return;
  }

  if (bad.count > 0) {
    Log::error(
        "prefs: {} holds {} unreadable entr{} (first: '{}', {}); they are ignored and replaced when set "
        "again",
        name, bad.count, bad.count == 1 ? "y" : "ies", bad.first_key, bad.first_reason);
  }
  values_ = std::move(loaded);
  db_ = std::move(db);
}

// Moves a damaged file aside and starts a fresh store in its place holding `carried` (what could
// still be read of it, or every value of a store whose saves failed for good), saved at once.
void PrefStore::start_afresh(const std::string& why, Values carried) {
  const std::string name = file_.string();
  started_afresh_ = true;
  db_.reset();
  changes_.clear();
  pending_ = 0;
  cleared_ = true;  // the fresh file holds nothing but what is written into it
  failing_ = false;
  values_ = std::move(carried);
  for (const auto& entry : values_) mark(entry.first, Change::Set);
  const std::string kept = values_.empty()
                               ? std::string("Saved settings are reset")
                               : fmt::format("The {} value{} that could still be read {} carried over", values_.size(),
                                             values_.size() == 1 ? "" : "s", values_.size() == 1 ? "is" : "are");

  std::error_code ec;
  const std::filesystem::path moved = move_aside(file_, ec);
  if (moved.empty()) {
    Log::error(
        "prefs: {} is damaged ({}) and could not be moved aside ({}); preferences are kept in memory "
        "only until it is moved or deleted",
        name, why, ec.message());
    return;
  }
  auto db = std::make_unique<Db>();
  Values fresh;
  Unreadable bad;
  if (db->open(file_, fresh, bad, kOpenBusyTimeoutMs) != Outcome::Ok) {
    Log::error(
        "prefs: {} was damaged ({}) and moved to {}, but a fresh store cannot be created there ({}); "
        "preferences are kept in memory and saved once it can be written. Check that the folder is writable",
        name, why, moved.string(), db->error);
    waiting_ = true;
    next_try_ = std::chrono::steady_clock::now() + kRetryInterval;
    return;
  }
  db_ = std::move(db);
  Log::error(
      "prefs: {} was damaged ({}); moved it to {} and started a fresh store. {}; keep the moved file to report "
      "the problem, or delete it",
      name, why, moved.string(), kept);
  flush(false);
}

// The file could not be written at start; once it can, what it holds now is the base and every
// change made since goes over it.
bool PrefStore::reopen(bool last) {
  auto db = std::make_unique<Db>();
  Values stored;
  Unreadable bad;
  if (db->open(file_, stored, bad, last ? kOpenBusyTimeoutMs : kFrameBusyTimeoutMs) != Outcome::Ok) return false;
  if (cleared_) stored.clear();
  for (const auto& [key, change] : changes_) {
    const auto it = values_.find(key);
    if (change == Change::Set && it != values_.end()) {
      stored.insert_or_assign(key, it->second);
    } else if (change == Change::Deleted) {
      stored.erase(key);
    }
  }
  values_ = std::move(stored);
  db_ = std::move(db);
  waiting_ = false;
  Log::info("prefs: {} can be written again; the changes kept meanwhile are saved now", file_.string());
  return true;
}

int PrefStore::get_int(std::string_view key, int fallback) const {
  const auto it = values_.find(key);
  const int* v = it == values_.end() ? nullptr : std::get_if<int>(&it->second);
  return v ? *v : fallback;
}

float PrefStore::get_float(std::string_view key, float fallback) const {
  const auto it = values_.find(key);
  const float* v = it == values_.end() ? nullptr : std::get_if<float>(&it->second);
  return v ? *v : fallback;
}

std::string PrefStore::get_string(std::string_view key, std::string_view fallback) const {
  const auto it = values_.find(key);
  const std::string* v = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
  return v ? *v : std::string(fallback);
}

bool PrefStore::has_key(std::string_view key) const { return values_.find(key) != values_.end(); }

// Setting the value a key already holds writes nothing, so a game may save its state every frame.
// Replacing a string in place reuses its buffer.
template <class T, class In>
void PrefStore::assign(std::string_view key, const In& value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), Value(std::in_place_type<T>, value));
  } else if (T* current = std::get_if<T>(&it->second)) {
    if constexpr (std::is_same_v<T, float>) {
      if (float_bits(*current) == float_bits(value)) return;
    } else {
      if (*current == value) return;
    }
    *current = value;
  } else {
    it->second.template emplace<T>(value);
  }
  mark(key, Change::Set);
}

void PrefStore::set_int(std::string_view key, int value) { assign<int>(key, value); }

int PrefStore::add_int(std::string_view key, int delta) {
  const std::int64_t sum = static_cast<std::int64_t>(get_int(key, 0)) + delta;
  const int value = static_cast<int>(std::clamp<std::int64_t>(sum, INT_MIN, INT_MAX));
  set_int(key, value);
  return value;
}

void PrefStore::set_float(std::string_view key, float value) {
  // SQLite stores NaN as NULL, so it could not come back as the float that was set.
  if (std::isnan(value)) {
    Log::error("prefs: cannot store NaN under '{}'; the key keeps its previous value", key);
    return;
  }
  assign<float>(key, value);
}

void PrefStore::set_string(std::string_view key, std::string_view value) { assign<std::string>(key, value); }

void PrefStore::delete_key(std::string_view key) {
  const auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  mark(key, Change::Deleted);
}

void PrefStore::delete_all() {
  values_.clear();
  if (file_.empty()) return;
  changes_.clear();
  pending_ = 0;
  cleared_ = true;
}

void PrefStore::mark(std::string_view key, Change change) {
  if (file_.empty()) return;
  auto it = changes_.find(key);
  if (it == changes_.end()) {
    changes_.emplace(std::string(key), change);
    ++pending_;
    return;
  }
  if (it->second == Change::None) ++pending_;
  it->second = change;
}

void PrefStore::commit() { flush(false); }

void PrefStore::flush(bool last) {
  if (creation_pending_) create_file();
  if (pending_ == 0 && !cleared_) return;
  const auto now = std::chrono::steady_clock::now();
  // A file that could not be written is tried again at most once a second, and always at the last
  // flush, so a lock held elsewhere costs no frame anything.
  if ((failing_ || waiting_) && !last && now < next_try_) return;
  if (!db_ && !(waiting_ && reopen(last))) {
    next_try_ = now + kRetryInterval;
    if (last) report_lost("it cannot be opened for writing");
    return;
  }
  // The last flush is the last chance: it waits out a lock for a while.
  if (last) sqlite3_busy_timeout(db_->handle, kOpenBusyTimeoutMs);
  ++save_tries_;
  if (write_changes(*db_)) {
    if (failing_) Log::info("prefs: saving to {} works again", file_.string());
    failing_ = false;
    return;
  }
  const Db& db = *db_;
  if (!save_can_succeed_later(db.error_code) && !started_afresh_) {
    // The same save would fail the same way at every retry: the file is damage.
    start_afresh(fmt::format("a save failed: {}", db.error), values_);
    flush(last);
    return;
  }
  if (!failing_) {
    Log::error("prefs: could not save to {} ({}); the changes are kept and tried again every second", file_.string(),
               db.error);
  }
  failing_ = true;
  next_try_ = now + kRetryInterval;
  if (last) report_lost(db.error);
}

// Writes every change in one transaction; on failure nothing is forgotten, every change stays
// pending for the next try.
bool PrefStore::write_changes(Db& db) {
  bool ok = db.run(db.begin);
  if (ok && cleared_) ok = db.run(db.erase_all);
  for (const auto& [key, change] : changes_) {
    if (!ok) break;
    if (change == Change::None) continue;
    const auto it = change == Change::Set ? values_.find(key) : values_.end();
    if (it == values_.end()) {
      sqlite3_bind_text64(db.erase, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
      ok = db.run(db.erase);
      continue;
    }
    sqlite3_bind_text64(db.upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    const Value& value = it->second;
    if (const int* i = std::get_if<int>(&value)) {
      sqlite3_bind_text(db.upsert, 2, kTypeInt.data(), static_cast<int>(kTypeInt.size()), SQLITE_STATIC);
      sqlite3_bind_int(db.upsert, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
      sqlite3_bind_text(db.upsert, 2, kTypeFloat.data(), static_cast<int>(kTypeFloat.size()), SQLITE_STATIC);
      sqlite3_bind_double(db.upsert, 3, static_cast<double>(*f));
    } else {
      const std::string& s = std::get<std::string>(value);
      sqlite3_bind_text(db.upsert, 2, kTypeString.data(), static_cast<int>(kTypeString.size()), SQLITE_STATIC);
      sqlite3_bind_text64(db.upsert, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    ok = db.run(db.upsert);
  }
  if (ok) ok = db.run(db.commit);
  if (!ok) {
    if (sqlite3_get_autocommit(db.handle) == 0) {
      const std::string why = db.error;
      const int code = db.error_code;
      db.run(db.rollback);
      db.error = why;
      db.error_code = code;
    }
    return false;
  }
  cleared_ = false;
  pending_ = 0;
  for (auto it = changes_.begin(); it != changes_.end();) {
    if (it->second == Change::Deleted) {
      it = changes_.erase(it);
    } else {
      it->second = Change::None;
      ++it;
    }
  }
  return true;
}

std::vector<std::string> PrefStore::unsaved_keys() const {
  std::vector<std::string> keys;
  for (const auto& [key, change] : changes_) {
    if (change != Change::None) keys.push_back(key);
  }
  return keys;
}

// The session is over and its changes could not be written: say which, rather than let an earlier
// line saying they are kept stand as the last word.
void PrefStore::report_lost(std::string_view why) const {
  const std::vector<std::string> keys = unsaved_keys();
  std::string names;
  constexpr std::size_t kNamed = 12;
  for (std::size_t i = 0; i < keys.size() && i < kNamed; ++i) names += (i ? ", " : "") + fmt::format("\"{}\"", keys[i]);
  if (keys.size() > kNamed) names += fmt::format(" and {} more", keys.size() - kNamed);
  Log::error("prefs: NOT SAVED: the last save to {} failed too ({}); this session's changes are lost: {}{}{}",
             file_.string(), why, cleared_ ? "clearing every key" : "", cleared_ && !keys.empty() ? "; " : "", names);
}

}  // namespace pb

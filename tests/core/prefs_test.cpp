// Tests for the preference store: types, persistence, surviving SIGKILL, damaged and unusable files.
#include "engine/core/prefs.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "tests/support/test_world.h"

// Tests a key and value store kept in an SQLite file, mostly by writing through one PrefStore,
// letting it close, and reading the file with a second one. Small helpers reach the same file from
// outside: they copy and alter its bytes, run SQL on it, hold locks on it, or kill a separate
// writer process in the middle of its work. LogCapture counts the errors, as much of the contract
// is to report a trouble once and carry on in memory. Most tests use a TempDir of their own, so no
// file carries over between them.
extern char** environ;

namespace pb {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using Values = std::map<std::string, PrefStore::Value, std::less<>>;

std::string read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_bytes(const fs::path& file, const std::string& bytes) {
  // Truncates first, so nothing of an older, longer file stays behind. The stream closes on
  // return, and the bytes are then ready for the next reader.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string random_bytes(std::size_t n, unsigned seed) {
  // A fixed seed gives the same garbage on every run, so a failure can be repeated.
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng() & 0xff);
  return s;
}

// Runs a statement on the file through a connection of our own; returns "" or SQLite's message.
std::string sql(const fs::path& file, const char* statement) {
  sqlite3* db = nullptr;
  std::string error;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
      sqlite3_exec(db, statement, nullptr, nullptr, nullptr) != SQLITE_OK) {
    // Has to be read before the close: SQLite keeps the message in the connection, which exists
    // even when opening failed.
    error = sqlite3_errmsg(db);
  }
  sqlite3_close(db);
  return error;
}

// SQLite's own verdict on the file, read without the store's help.
std::string integrity(const fs::path& file) {
  sqlite3* db = nullptr;
  std::string verdict;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK) {
    // A sound file gives the single row "ok"; otherwise there is one row per problem. The rows are
    // joined, so comparing with "ok" fails on any problem.
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      verdict += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
  } else {
    verdict = sqlite3_errmsg(db);
  }
  // Finalize comes before close, because SQLite refuses to close a connection that still has a
  // live statement. On a null statement it does nothing.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return verdict;
}

std::vector<fs::path> damaged_copies(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    // SQLite's -shm companion file is passed over, so that one store moved aside is not counted as
    // two.
    if (name.find(".damaged-") != std::string::npos && name.find("-shm") == std::string::npos) {
      found.push_back(entry.path());
    }
  }
  return found;
}

// A store holding one value, then one byte of its header set to `value`.
void with_header_byte(const fs::path& file, std::size_t at, char value) {
  {
    PrefStore store(file);
    // Not committed here; the store writes it as it is destroyed at the end of the block, so the
    // file is complete when its bytes are read.
    store.set_int("Level", 7);
  }
  std::string bytes = read_bytes(file);
  // Stops only this helper, not the test that called it.
  ASSERT_GT(bytes.size(), at);
  bytes[at] = value;
  write_bytes(file, bytes);
}

// The fallback's type picks the getter.
PrefStore::Value read_as(const PrefStore& store, std::string_view key, const PrefStore::Value& fallback) {
  // The fallback does two jobs: it is the default handed to the getter, and the type it holds
  // decides which getter is called.
  if (const int* i = std::get_if<int>(&fallback)) return store.get_int(key, *i);
  if (const float* f = std::get_if<float>(&fallback)) return store.get_float(key, *f);
  return store.get_string(key, std::get<std::string>(fallback));
}

// ---------------------------------------------------------------- types and defaults

TEST(PrefsTypes, EachGetterGivesItsOwnTypeOrTheCallersDefault) {
  struct Case {
    const char* what;
    std::function<void(PrefStore&)> set;
    PrefStore::Value fallback;
    PrefStore::Value expected;
    std::size_t errors = 0;
  };
  using V = PrefStore::Value;
  const Case cases[] = {
      {"int as int", [](PrefStore& s) { s.set_int("k", 7); }, V(0), V(7)},
      {"lowest int", [](PrefStore& s) { s.set_int("k", INT_MIN); }, V(0), V(INT_MIN)},
      {"highest int", [](PrefStore& s) { s.set_int("k", INT_MAX); }, V(0), V(INT_MAX)},
      {"float as float keeps every bit", [](PrefStore& s) { s.set_float("k", 0.1f); }, V(0.0f), V(0.1f)},
      {"string as string", [](PrefStore& s) { s.set_string("k", "hello"); }, V(std::string()), V("hello")},
      {"string bytes with a NUL", [](PrefStore& s) { s.set_string("k", std::string_view("a\0b\xff", 4)); },
       V(std::string()), V(std::string("a\0b\xff", 4))},
      {"empty string is a value, not an absent key", [](PrefStore& s) { s.set_string("k", ""); },
       V(std::string("fallback")), V(std::string())},
      {"int 1 read as float", [](PrefStore& s) { s.set_int("k", 1); }, V(2.5f), V(2.5f)},
      {"int 1 read as string", [](PrefStore& s) { s.set_int("k", 1); }, V("fallback"), V("fallback")},
      {"float 1.0 read as int", [](PrefStore& s) { s.set_float("k", 1.0f); }, V(9), V(9)},
      {"string \"1\" read as int", [](PrefStore& s) { s.set_string("k", "1"); }, V(9), V(9)},
      {"string \"1\" read as float", [](PrefStore& s) { s.set_string("k", "1"); }, V(3.0f), V(3.0f)},
      {"absent key as int", [](PrefStore&) {}, V(4), V(4)},
      {"absent key as string", [](PrefStore&) {}, V("fallback"), V("fallback")},
      {"int overwritten by string, as string",
       [](PrefStore& s) {
         s.set_int("k", 3);
         s.set_string("k", "three");
       },
       V(std::string()), V("three")},
      {"int overwritten by string, as int",
       [](PrefStore& s) {
         s.set_int("k", 3);
         s.set_string("k", "three");
       },
       V(5), V(5)},
      {"string overwritten by float",
       [](PrefStore& s) {
         s.set_string("k", "a");
         s.set_float("k", 2.0f);
       },
       V(0.0f), V(2.0f)},
      {"deleted key",
       [](PrefStore& s) {
         s.set_int("k", 3);
         s.delete_key("k");
       },
       V(6), V(6)},
      {"NaN is refused and the old value stays",
       [](PrefStore& s) {
         s.set_float("k", 1.5f);
         // NaN is turned away with one logged error, and the 1.5 set just before stays readable.
         s.set_float("k", std::nanf(""));
       },
       V(0.0f), V(1.5f), 1},
  };

  TempDir dir;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      LogCapture log;
      // Built without a file, so this pass shows the rules on types by themselves, before any
      // storage plays a part.
      PrefStore memory;
      c.set(memory);
      EXPECT_EQ(read_as(memory, "k", c.fallback), c.expected) << "in memory";
      EXPECT_EQ(log.count(LogLevel::Error), c.errors);
    }
    // Each case gets its own file. They all use the key "k", so a shared file would let one case
    // feed the next.
    const fs::path file = dir.path() / ("case" + std::to_string(n++) + ".sqlite");
    {
      LogCapture log;
      PrefStore store(file);
      c.set(store);
      store.commit();
      EXPECT_EQ(read_as(store, "k", c.fallback), c.expected) << "before reopening";
      EXPECT_EQ(log.count(LogLevel::Error), c.errors);
    }
    // A fresh capture, so the error a case may cause while setting is left out, and loading has to
    // pass without one of its own.
    LogCapture log;
    const PrefStore reopened(file);
    EXPECT_EQ(read_as(reopened, "k", c.fallback), c.expected) << "after reopening";
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
  }
}

TEST(PrefsTypes, CountersStopAtTheirLimits) {
  struct Case {
    const char* what;
    std::function<void(PrefStore&)> before;
    int delta;
    int expected;
  };
  const Case cases[] = {
      {"an absent key counts from 0", [](PrefStore&) {}, 1, 1},
      {"a level past the last int stays at it", [](PrefStore& s) { s.set_int("k", INT_MAX); }, 1, INT_MAX},
      {"a large step stops at the top", [](PrefStore& s) { s.set_int("k", INT_MAX - 5); }, 1000, INT_MAX},
      {"a step down stops at the bottom", [](PrefStore& s) { s.set_int("k", INT_MIN + 1); }, -2, INT_MIN},
      {"a key of another type counts as 0", [](PrefStore& s) { s.set_string("k", "x"); }, 3, 3},
      {"an ordinary step", [](PrefStore& s) { s.set_int("k", 41); }, 1, 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrefStore store;
    c.before(store);
    // The sum stops at the limits of int instead of overflowing: 2147483642 + 1000 gives
    // 2147483647. The call returns the new value and also stores it, which the next line checks.
    EXPECT_EQ(store.add_int("k", c.delta), c.expected);
    EXPECT_EQ(store.get_int("k"), c.expected);
  }
}

// ---------------------------------------------------------------- persistence

TEST(PrefsPersistence, KeysDeletesAndClearsSurviveAReopen) {
  struct Session {
    const char* what;
    std::function<void(PrefStore&)> act;
    Values expected;  // the whole store after reopening
  };
  // The sessions share one file and run in this order, each starting from what the one before
  // left. Adding, moving or removing one changes what the later ones should expect.
  const Session sessions[] = {
      {"three types",
       [](PrefStore& s) {
         s.set_int("a", 1);
         s.set_float("b", 2.5f);
         s.set_string("c", "three");
       },
       {{"a", 1}, {"b", 2.5f}, {"c", "three"}}},
      {"delete one key and change another",
       [](PrefStore& s) {
         s.delete_key("b");
         s.set_int("c", 30);
       },
       {{"a", 1}, {"c", 30}}},
      {"deleting an absent key changes nothing", [](PrefStore& s) { s.delete_key("nope"); }, {{"a", 1}, {"c", 30}}},
      {"values set after a clear in the same frame stay",
       [](PrefStore& s) {
         s.delete_all();
         s.set_string("d", "after clear");
       },
       {{"d", "after clear"}}},
      {"a clear after a set in the same frame wins",
       [](PrefStore& s) {
         s.set_int("e", 5);
         s.delete_all();
       },
       {}},
      {"delete then set the same key in one frame",
       [](PrefStore& s) {
         s.set_int("f", 1);
         s.delete_key("f");
         s.set_int("f", 2);
       },
       {{"f", 2}}},
      {"changes over several frames",
       [](PrefStore& s) {
         s.set_int("g", 1);
         s.commit();
         s.delete_key("f");
         s.commit();
         s.set_int("g", 2);
         // Of two changes to one key between commits, the last wins: g ends at 3. The key f went
         // in the commit before.
         s.set_int("g", 3);
       },
       {{"g", 3}}},
  };

  TempDir dir;
  const fs::path file = dir.path() / "prefs.sqlite";
  for (const Session& session : sessions) {
    SCOPED_TRACE(session.what);
    {
      PrefStore store(file);
      session.act(store);
      store.commit();
      EXPECT_EQ(store.values(), session.expected) << "before reopening";
    }
    LogCapture log;
    const PrefStore reopened(file);
    EXPECT_EQ(reopened.values(), session.expected);
    // Lists the keys used in the sessions and one that was never set, so has_key is checked for
    // present and for absent keys.
    for (const char* key : {"a", "b", "c", "d", "e", "f", "g", "nope"}) {
      EXPECT_EQ(reopened.has_key(key), session.expected.contains(key)) << key;
    }
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
    EXPECT_EQ(integrity(file), "ok");
  }
}

TEST(PrefsPersistence, ATableNamedInAnotherCaseIsReadAsWritten) {
  // Found by fuzzing: writes went to "Prefs" (SQLite names ignore case) and reads found no "prefs".
  TempDir dir;
  const fs::path file = dir.path() / "prefs.sqlite";
  ASSERT_EQ(sql(file,
                "CREATE TABLE Prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID;"
                "INSERT INTO Prefs VALUES ('Level', 'int', 3)"),
            "");
  {
    PrefStore store(file);
    EXPECT_EQ(store.get_int("Level"), 3);
    // Written when the store closes, so the second opening shows that reading and writing mean the
    // same table.
    store.set_int("Coins", 5);
  }
  LogCapture log;
  const PrefStore reopened(file);
  EXPECT_EQ(reopened.values(), (Values{{"Coins", 5}, {"Level", 3}}));
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST(PrefsPersistence, ValuesSurviveARestart) {
  TempDir dir;
  // Neither folder exists yet; the store has to make both.
  const fs::path file = dir.path() / "nested" / "folder" / "prefs.sqlite";
  {
    PrefStore store(file);
    store.set_int("best", 120);
    store.commit();
    store.set_int("best", 130);
    store.commit();
    store.set_string("later", "pending");
  }
  const PrefStore reopened(file);
  EXPECT_EQ(reopened.get_int("best"), 130);
  EXPECT_EQ(reopened.get_string("later"), "pending") << "destroying the store did not save what was pending";
}

TEST(PrefsPersistence, AFailedCommitKeepsItsChangesForTheNextOne) {
  TempDir dir;
  const fs::path file = dir.path() / "prefs.sqlite";
  PrefStore store(file);
  store.set_int("a", 1);
  store.commit();

  // Another connection holding the write lock makes every write fail.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock without writing anything. Other connections can still
  // read, but their writes fail until the rollback.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  LogCapture log;
  store.commit();
  EXPECT_EQ(log.count(LogLevel::Error), 0u) << "a commit with nothing changed touched the database";

  store.set_int("a", 2);
  store.commit();
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
  EXPECT_EQ(log.count_containing(file.string()), 1u);
  // A second change while the first is still unsaved. Both have to be kept, and the repeated
  // failure must not log a second error.
  store.set_string("b", "three");
  store.commit();
  EXPECT_EQ(log.count(LogLevel::Error), 1u) << "a failure that goes on is reported once";

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // A store that failed is tried again a second later.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  store.commit();
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
  // Checked on the live store first, then on a reopened one, so that both the bookkeeping and the
  // file are known to be right.
  EXPECT_TRUE(store.unsaved_keys().empty());

  const PrefStore reopened(file);
  EXPECT_EQ(reopened.values(), (Values{{"a", 2}, {"b", "three"}}));
}

// ---------------------------------------------------------------- SIGKILL while writing

struct WriterRun {
  int last_frame = 0;  // the last frame the writer reported committed; 0 when none
  int reported = 0;    // how many frames it reported in this run
  int status = 0;
};

// Starts prefs_writer on `file`, reads the frames it reports committed, and SIGKILLs it once it has
// reported `frames` of them, `then` later: the kill lands somewhere inside a following frame however
// fast or slow the machine is.
WriterRun run_writer_and_kill(const fs::path& file, int frames, std::chrono::microseconds then,
                              bool create_at_first_commit = false) {
  WriterRun run;
  int fds[2];
  // With O_CLOEXEC the writer does not inherit the two pipe ends as such; it keeps only the copy
  // that dup2 puts on its standard output. That copy closes when the writer dies, which ends the
  // final read below.
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe2 failed";
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  std::string program = PREFS_WRITER_PATH;
  std::string arg = file.string();
  std::string option = "--create-at-first-commit";
  // The first null ends the argument list, so without the option the writer sees just the file
  // name.
  char* argv[] = {program.data(), arg.data(), create_at_first_commit ? option.data() : nullptr, nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (spawned != 0) {
    ::close(fds[0]);
    ADD_FAILURE() << "could not start " << program;
    return run;
  }

  std::string out;
  char buf[4096];
  int reported = 0;
  while (reported < frames) {
    // Only a writer that stopped reporting ends the wait; a slow one is waited for.
    pollfd p{fds[0], POLLIN, 0};
    if (::poll(&p, 1, 30'000) <= 0) {
      ADD_FAILURE() << "the writer reported nothing for 30 s";
      break;
    }
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    // End of file or a failed read means the writer has stopped. The caller then notices that
    // fewer frames came than it asked for, or that the process was not killed by a signal.
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
    // Counts over everything read so far, because one read may bring several lines or only part of
    // one.
    reported = static_cast<int>(std::count(out.begin(), out.end(), '\n'));
  }
  std::this_thread::sleep_for(then);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &run.status, 0);
  // Collects what the writer reported between the last read and the kill. The loop ends at end of
  // file, which comes because this process closed its own write end and the writer is dead.
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);

  // Only whole lines count; the kill may cut one short.
  const std::size_t end = out.rfind('\n');
  if (end != std::string::npos) {
    // Drops the last newline and whatever follows it. From "11\n12\n1", with the third line cut
    // short, "11\n12" is left: the last frame is 12, and one newline plus one makes two reported
    // frames.
    out.resize(end);
    const std::size_t start = out.rfind('\n');
    run.last_frame = std::stoi(start == std::string::npos ? out : out.substr(start + 1));
    run.reported = static_cast<int>(std::count(out.begin(), out.end(), '\n')) + 1;
  }
  return run;
}

// Exactly what the writer leaves after committing frames 1..frame and nothing later.
Values writer_state(int frame) {
  Values v;
  if (frame == 0) return v;
  v["frame"] = frame;
  v["tag"] = "frame-" + std::to_string(frame);
  v["half"] = static_cast<float>(frame) * 0.5f;
  // Fifty keys are reused in turn, so only the last 50 frames are visible. At frame 60, n runs
  // from 11 to 60: k11 holds 11 and k10 holds 60, having replaced 10.
  for (int n = std::max(1, frame - 49); n <= frame; ++n) v["k" + std::to_string(n % 50)] = n;
  return v;
}

TEST(PrefsDurability, SigkillAtRandomMomentsKeepsEveryCommittedFrame) {
  TempDir dir;
  const fs::path file = dir.path() / "prefs.sqlite";
  // The seed fixes how many frames and microseconds each round waits for. Where in a frame the
  // kill falls still depends on the machine.
  std::mt19937 rng(20261223);
  std::uniform_int_distribution<int> frames(1, 40);
  std::uniform_int_distribution<int> then_us(0, 2'000);
  // The frame found in the file after the last round. The rounds share one file, so each run has
  // to go beyond it.
  int frame = 0;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const int wanted = frames(rng);
    const WriterRun run = run_writer_and_kill(file, wanted, std::chrono::microseconds(then_us(rng)));
    ASSERT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL)
        << "the writer ended on its own, status " << run.status;
    ASSERT_GE(run.reported, wanted) << "the writer was killed before it reported the frames waited for";

    EXPECT_EQ(integrity(file), "ok");
    LogCapture log;
    const PrefStore store(file);
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
    const int stored = store.get_int("frame");
    // More than was reported is fine: the kill may fall after a commit and before its line was
    // written. Less would be a lost frame.
    EXPECT_GE(stored, run.last_frame) << "a frame reported committed was lost";
    EXPECT_GT(run.last_frame, frame) << "this run committed nothing new";
    // Each frame lands whole: every key matches one single frame.
    EXPECT_EQ(store.values(), writer_state(stored));
    frame = stored;
  }
}

// A store made at its first commit: what was set before that commit is in the file the moment the
// commit returns, so a kill right after it loses nothing.
TEST(PrefsDurability, AStoreMadeAtItsFirstCommitKeepsWhatWasSetBeforeIt) {
  for (const int then_us : {0, 500, 2'000}) {
    SCOPED_TRACE("killed " + std::to_string(then_us) + " us after the first commit");
    // A new folder for each delay, so every run really starts without a file.
    TempDir dir;
    const fs::path file = dir.path() / "prefs.sqlite";
    // Waits for just one reported frame, so the kill comes at once or shortly after the commit
    // that makes the file.
    const WriterRun run = run_writer_and_kill(file, 1, std::chrono::microseconds(then_us), true);
    ASSERT_TRUE(WIFSIGNALED(run.status)) << "the writer ended on its own, status " << run.status;
    ASSERT_GE(run.last_frame, 1);
    EXPECT_EQ(integrity(file), "ok");
    const PrefStore store(file);
    EXPECT_GE(store.get_int("frame"), run.last_frame) << "a frame reported committed was lost";
    EXPECT_EQ(store.values(), writer_state(store.get_int("frame")));
  }
}

// Changes made before the file exists go over whatever it holds once made: another copy of the
// game may have made it meanwhile.
TEST(PrefsCreation, ChangesBeforeTheFileExistsGoOverWhatItHoldsWhenMade) {
  struct Case {
    const char* name;
    std::function<void(PrefStore&)> before_first_commit;
    Values expected;
  };
  const std::vector<Case> cases = {
      {"set", [](PrefStore& s) { s.set_int("ours", 2); }, {{"ours", 2}, {"shared", 1}, {"theirs", 1}}},
      {"set over theirs", [](PrefStore& s) { s.set_string("shared", "ours"); }, {{"shared", "ours"}, {"theirs", 1}}},
      {"set and deleted",
       [](PrefStore& s) {
         s.set_int("ours", 2);
         s.delete_key("ours");
       },
       {{"shared", 1}, {"theirs", 1}}},
      {"cleared, then set",
       [](PrefStore& s) {
         s.delete_all();
         s.set_float("ours", 0.5f);
       },
       {{"ours", 0.5f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path file = dir.path() / "prefs.sqlite";
    // In this mode the constructor makes no file, and changes are held until the first commit. The
    // two checks below pin that down before anything is set.
    PrefStore late(file, PrefStore::Creation::AtFirstCommit);
    EXPECT_TRUE(late.creation_pending());
    EXPECT_FALSE(fs::exists(file));
    c.before_first_commit(late);
    {
      PrefStore other(file);
      other.set_int("theirs", 1);
      other.set_int("shared", 1);
    }
    // Opens the file that now exists and lays the held changes over it. A held clear wipes the
    // other store's keys as well, while a plain set leaves them alone.
    late.commit();
    EXPECT_FALSE(late.creation_pending());
    // The late store must also show the other's values in memory, not only leave them in the file.
    EXPECT_EQ(late.values(), c.expected);
    EXPECT_EQ(PrefStore(file).values(), c.expected);
  }
}

TEST(PrefsCreation, AnEngineMakesAFreshStoreOnlyOnceItsFirstFrameIsDone) {
  test::TestWorld world({.persistent_prefs = true});
  const fs::path file = world->prefs().file();
  world->prefs().set_int("coins", 5);
  EXPECT_FALSE(fs::exists(file)) << "made before the first frame";
  // The first step must leave the disk alone; the file appears in the course of the second.
  world.step(1);
  EXPECT_FALSE(fs::exists(file)) << "made on the first frame's way to the screen";
  world.step(1);
  ASSERT_TRUE(fs::exists(file));
  // Read through a separate store while the engine's own is still open, so the value must come
  // from the file.
  EXPECT_EQ(PrefStore(file).get_int("coins"), 5) << "a value set before the file existed was lost";
}

// ---------------------------------------------------------------- damaged and unusable files

TEST(PrefsDamagedFile, IsMovedAsideAndAFreshStoreStarts) {
  struct Case {
    const char* what;
    // Leaves an unusable file at the given path. An ASSERT inside it ends only this function, so
    // the test checks afterwards that the file is not empty.
    std::function<void(const fs::path&)> make;
  };
  const Case cases[] = {
      {"random bytes", [](const fs::path& f) { write_bytes(f, random_bytes(8192, 1)); }},
      {"a database whose prefs table has another shape",
       [](const fs::path& f) {
         ASSERT_EQ(sql(f, "CREATE TABLE prefs (a INTEGER); INSERT INTO prefs VALUES (1)"), "");
       }},
      {"a store whose pages after the first are garbage",
       [](const fs::path& f) {
         {
           PrefStore store(f);
           // 300 values of 100 characters are at least 30000 bytes, enough to fill the more than
           // three pages of 4096 bytes asked for below.
           for (int i = 0; i < 300; ++i) store.set_string("key" + std::to_string(i), std::string(100, 'x'));
           store.commit();
         }
         std::string bytes = read_bytes(f);
         ASSERT_GT(bytes.size(), 3 * 4096u);
         const std::string garbage = random_bytes(bytes.size() - 4096, 2);
         // Keeps the first 4096 bytes, so the file still begins like a database and the damage
         // shows only when later pages are read. The length does not change.
         bytes.replace(4096, garbage.size(), garbage);
         write_bytes(f, bytes);
       }},
      // One byte of the header: SQLite refuses the schema (47) or opens the file read-only (18), so
      // progress would not load, or load and never save, at every start.
      {"a store whose schema-format byte is unknown", [](const fs::path& f) { with_header_byte(f, 47, 5); }},
      {"a store whose write-version byte is unknown", [](const fs::path& f) { with_header_byte(f, 18, 9); }},
      {"a store whose read-version byte is unknown", [](const fs::path& f) { with_header_byte(f, 19, 9); }},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path file = dir.path() / "prefs.sqlite";
    c.make(file);
    // Taken before the store sees the file, to compare byte for byte with the copy moved aside.
    const std::string original = read_bytes(file);
    ASSERT_FALSE(original.empty());
    {
      LogCapture log;
      PrefStore store(file);
      ASSERT_EQ(log.count(LogLevel::Error), 1u);
      EXPECT_EQ(log.lines().size(), 1u);
      EXPECT_TRUE(log.contains(file.string())) << log.lines()[0].text;

      const std::vector<fs::path> moved = damaged_copies(dir.path());
      ASSERT_EQ(moved.size(), 1u);
      // Compared inside EXPECT_TRUE, so that a failure does not print two binary files.
      EXPECT_TRUE(read_bytes(moved[0]) == original) << "the damaged file was changed, not just moved";

      EXPECT_TRUE(store.values().empty());
      // One of the damaged stores did hold "key1". Getting the caller's default shows that the new
      // store starts empty.
      EXPECT_EQ(store.get_int("key1", 42), 42);
      store.set_int("after", 1);
      store.commit();
    }
    LogCapture log;
    const PrefStore reopened(file);
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
    EXPECT_EQ(reopened.values(), (Values{{"after", 1}}));
    EXPECT_EQ(integrity(file), "ok");
  }
}

TEST(PrefsDamagedFile, UnreadableEntriesAreSkippedWithOneErrorAndTheRestLoads) {
  TempDir dir;
  const fs::path file = dir.path() / "prefs.sqlite";
  {
    PrefStore store(file);
    store.set_int("a", 1);
    store.set_int("b", 2);
  }
  // Damages two entries in different ways: 'a' is typed int but holds text, and 'z' has a type the
  // store does not know. The file itself stays sound, so it must not be moved aside.
  ASSERT_EQ(sql(file,
                "UPDATE prefs SET value = 'abc' WHERE key = 'a';"
                "INSERT INTO prefs VALUES ('z', 'colour', 1);"),
            "");
  {
    LogCapture log;
    PrefStore store(file);
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    EXPECT_EQ(log.count_containing("2 unreadable"), 1u);
    EXPECT_TRUE(damaged_copies(dir.path()).empty());
    EXPECT_EQ(store.values(), (Values{{"b", 2}}));
    // A new value replaces the unreadable entry, so the next opening counts one unreadable entry
    // instead of two.
    store.set_int("a", 5);
  }
  LogCapture log;
  const PrefStore reopened(file);
  EXPECT_EQ(reopened.values(), (Values{{"a", 5}, {"b", 2}}));
  EXPECT_EQ(log.count_containing("1 unreadable entry (first: 'z'"), 1u) << "the entry never set again stays unreadable";
}

TEST(PrefsDamagedFile, AFileThatIsOnlyUnusableIsLeftAlone) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    std::size_t errors;
    bool persists;
  };
  // Outlives the function that fills it, because the lock has to be held while the store is
  // tested. The loop closes it after each case; closing a null connection does nothing.
  sqlite3* holder = nullptr;
  const Case cases[] = {
      {"an empty file is a fresh store", [](const fs::path& f) { write_bytes(f, ""); }, 0, true},
      {"a folder where the file should be", [](const fs::path& f) { fs::create_directories(f); }, 1, false},
      {"a file another process holds locked",
       [&holder](const fs::path& f) {
         // Creates a table first, so that the lock is taken on a real database and not on an empty
         // file.
         ASSERT_EQ(sql(f, "CREATE TABLE t (x)"), "");
         ASSERT_EQ(sqlite3_open_v2(f.c_str(), &holder, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
         // An exclusive lock keeps readers out as well as writers, so the store cannot even load.
         // The file is not damaged, though, and must stay where it is.
         ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
                   SQLITE_OK);
       },
       1, false},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path file = dir.path() / "prefs.sqlite";
    c.make(file);
    const bool was_folder = fs::is_directory(file);
    {
      LogCapture log;
      PrefStore store(file);
      EXPECT_EQ(log.count(LogLevel::Error), c.errors);
      if (c.errors > 0) {
        EXPECT_TRUE(log.contains(file.string()));
      }
      EXPECT_TRUE(damaged_copies(dir.path()).empty());
      EXPECT_EQ(fs::is_directory(file), was_folder);
      store.set_int("x", 3);
      // Must neither crash nor move anything when the file cannot be used.
      store.commit();
      EXPECT_EQ(store.get_int("x"), 3) << "the store still works in memory";
    }
    sqlite3_close(holder);
    holder = nullptr;
    // Runs after the holder is closed, so a lock left over from the case cannot spoil the check.
    if (c.persists) {
      EXPECT_EQ(PrefStore(file).get_int("x"), 3);
    }
  }
}

// A store holding a level, a name and a volume, then its stored table definition edited by `edit`
// (an SQL replace() on the schema text), as one damaged byte or a tool could leave it.
void misshapen_store(const fs::path& file, const char* from, const char* to) {
  {
    PrefStore store(file);
    store.set_int("Level", 7);
    store.set_string("Name", "Ada");
    store.set_float("volume", 0.5f);
  }
  // With writable_schema on, SQLite lets an UPDATE change the stored CREATE TABLE text itself. The
  // rows are not touched, so the definition no longer matches the data that was written under it.
  const std::string edit = fmt::format(
      "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql = replace(sql, '{}', '{}') WHERE name = 'prefs'", from,
      to);
  ASSERT_EQ(sql(file, edit.c_str()), "");
  ASSERT_EQ(integrity(file), "ok") << "the edit must leave a file SQLite itself calls sound";
}

TEST(PrefsDamagedFile, ATableNotExactlyTheStoresIsReplacedAndItsValuesCarriedOver) {
  struct Case {
    const char* what;
    const char* from;
    const char* to;
  };
  const Case cases[] = {
      // One changed byte: "type" loses its type and a NOT NULL column "EXT" appears, so every save
      // failed on the constraint and every entry read as "not an int".
      {"one byte of a type changed", "type TEXT", "type ,EXT"},
      {"a constraint dropped", "type TEXT NOT NULL", "type TEXT"},
      {"a column of another type", ", value)", ", value INTEGER)"},
      {"a column with a default", ", value)", ", value DEFAULT 3)"},
      {"a column more", ", value)", ", value, extra NOT NULL DEFAULT 0)"},
  };
  // What misshapen_store saves before the edit. These values must come through every kind of edit
  // in the table.
  const Values saved{{"Level", 7}, {"Name", "Ada"}, {"volume", 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path file = dir.path() / "prefs.sqlite";
    misshapen_store(file, c.from, c.to);
    // Read after the edit, since this is the file the store should move aside unchanged.
    const std::string original = read_bytes(file);
    {
      LogCapture log;
      PrefStore store(file);
      EXPECT_EQ(log.count(LogLevel::Error), 1u);
      EXPECT_EQ(log.count_containing("table is not the store's"), 1u)
          << (log.lines().empty() ? "" : log.lines()[0].text);
      const std::vector<fs::path> moved = damaged_copies(dir.path());
      ASSERT_EQ(moved.size(), 1u);
      EXPECT_TRUE(read_bytes(moved[0]) == original) << "the damaged file was changed, not just moved";
      EXPECT_EQ(store.values(), saved) << "the values that could be read were not carried over";
      store.set_int("Coins", 4);
      store.commit();
      EXPECT_EQ(log.count(LogLevel::Error), 1u) << "a save into the fresh store failed";
    }
    LogCapture log;
    const PrefStore reopened(file);
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
    // The carried values and the one saved later must both be in the new file, so nothing was kept
    // in memory alone.
    Values expected = saved;
    expected["Coins"] = 4;
    EXPECT_EQ(reopened.values(), expected);
  }
}

TEST(PrefsDamagedFile, ASaveThatCanNeverSucceedReplacesTheFileInsteadOfRetryingForEver) {
  TempDir dir;
  const fs::path file = dir.path() / "prefs.sqlite";
  PrefStore store(file);
  store.set_int("Level", 7);
  store.commit();
  // Every write now fails on a constraint, which no retry can mend.
  ASSERT_EQ(sql(file, "CREATE TRIGGER refuse BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'refused'); END"), "");
  LogCapture log;
  store.set_int("Level", 8);
  store.set_string("Name", "Ada");
  // This one commit fails on the trigger, moves the file aside, starts a new one and writes the
  // values there. That is why a single error is logged and no unsaved key is left.
  store.commit();
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
  EXPECT_EQ(log.count_containing("refused"), 1u) << (log.lines().empty() ? "" : log.lines()[0].text);
  EXPECT_EQ(damaged_copies(dir.path()).size(), 1u);
  EXPECT_TRUE(store.unsaved_keys().empty()) << "the fresh store did not take the values";
  store.set_int("Coins", 1);
  store.commit();
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
  // Level is 8 and not 7: the value waiting to be saved wins over the one in the old file.
  EXPECT_EQ(PrefStore(file).values(), (Values{{"Coins", 1}, {"Level", 8}, {"Name", "Ada"}}));
}

// ---------------------------------------------------------------- a file that cannot be used for now

// A store in SQLite's rollback mode (as a copy of the game, or a tool, might leave it) holding a
// saved level and name, so a lock on it can block readers and writers as the test needs.
void saved_store(const fs::path& file) {
  // Makes the table by plain SQL and sets no journal mode, so the file stays in SQLite's default
  // rollback mode.
  ASSERT_EQ(sql(file,
                "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID;"
                "INSERT INTO prefs VALUES ('Level', 'int', 7), ('Name', 'string', 'Ada')"),
            "");
}

// Another connection holding a lock, taken by `sql` and given up by release().
class LockHolder {
 public:
  LockHolder(const fs::path& file, const char* take) {
    // EXPECT and not ASSERT, because gtest's fatal checks return from the function and cannot be
    // used in a constructor.
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db_, take, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
  }
  ~LockHolder() { release(); }
  // A copy would roll back and close the same connection a second time.
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  void release() {
    // Makes a second call harmless, so a test may release early and leave the destructor to call
    // it again.
    if (db_ == nullptr) return;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    // The rollback alone is not enough for a holder in exclusive locking mode: SQLite keeps that
    // lock until the connection closes.
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
};

TEST(PrefsUnavailableFile, ALockHeldBrieflyAtStartIsWaitedOut) {
  TempDir dir;
  const fs::path file = dir.path() / "prefs.sqlite";
  saved_store(file);
  LockHolder holder(file, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE");
  // The constructor below blocks this thread, so the lock has to be given up from another one.
  std::thread releaser([&holder] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    holder.release();
  });
  {
    LogCapture log;
    PrefStore store(file);
    // Joined before anything else uses the holder, and before the thread object goes away:
    // destroying a thread that is still joinable ends the program.
    releaser.join();
    EXPECT_EQ(log.count(LogLevel::Error), 0u) << "a lock held for less than the wait cost the session";
    EXPECT_EQ(store.get_int("Level"), 7) << "the saved progress was not loaded";
    store.set_int("Level", 8);
  }
  EXPECT_EQ(PrefStore(file).get_int("Level"), 8);
}

TEST(PrefsUnavailableFile, AStoreThatCanOnlyBeReadLoadsAndSavesOnceItCanBeWritten) {
  TempDir dir;
  const fs::path file = dir.path() / "prefs.sqlite";
  saved_store(file);
  // A writer's reserved lock lets others read but not write.
  LockHolder holder(file, "BEGIN IMMEDIATE");
  {
    LogCapture log;
    PrefStore store(file);
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    EXPECT_EQ(log.count_containing("can only be read"), 1u) << (log.lines().empty() ? "" : log.lines()[0].text);
    EXPECT_EQ(store.values(), (Values{{"Level", 7}, {"Name", "Ada"}})) << "the saved progress was not shown";

    store.set_int("Level", 8);
    store.commit();
    EXPECT_EQ(log.count(LogLevel::Error), 1u) << "a store waiting to be writable is reported once";

    holder.release();
    store.set_int("Coins", 3);
    // Made after the lock is gone but never committed by the test. The closing store has to write
    // this together with the level set while the file could only be read.
    store.delete_key("Name");
  }  // the last commit opens the file again and writes what was kept
  LogCapture log;
  const PrefStore reopened(file);
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
  EXPECT_EQ(reopened.values(), (Values{{"Level", 8}, {"Coins", 3}})) << "progress made meanwhile was lost";
  EXPECT_TRUE(damaged_copies(dir.path()).empty());
}

TEST(PrefsUnavailableFile, ALockedStoreIsTriedAtMostOnceASecondAndNeverCostsAFrameAWait) {
  TempDir dir;
  const fs::path file = dir.path() / "prefs.sqlite";
  PrefStore store(file);
  store.set_int("frame", 0);
  store.commit();
  // The baseline, so that the first successful save is not counted with the tries made against the
  // lock.
  const int before = store.save_tries();
  LockHolder holder(file, "BEGIN IMMEDIATE");

  LogCapture log;
  const auto start = std::chrono::steady_clock::now();
  // Runs without a pause, as fast as the commits return. If each commit waited for the lock, the
  // loop would take far longer.
  for (int frame = 1; frame <= 120; ++frame) {
    store.set_int("frame", frame);
    store.commit();
  }
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
  const int tries = store.save_tries() - before;
  EXPECT_GE(tries, 1);
  // One try at the start and one for each full second that passed: a loop that took 2.3 s may have
  // tried three times.
  EXPECT_LE(tries, 1 + seconds.count()) << "a locked store was tried more than once a second";
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
  // Set 120 times, yet named once, since it is the key that is unsaved and not each change to it.
  EXPECT_EQ(store.unsaved_keys(), std::vector<std::string>{"frame"});

  // A second on, the next commit tries again; once the lock is gone it saves.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  store.commit();
  // The holder still has its lock here, so this try fails and starts another second of waiting.
  // That is why the test sleeps again after the release.
  EXPECT_EQ(store.save_tries() - before, tries + 1);
  holder.release();
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  store.commit();
  EXPECT_TRUE(store.unsaved_keys().empty());
  EXPECT_EQ(PrefStore(file).get_int("frame"), 120);
}

TEST(PrefsUnavailableFile, AtExitTheStoreTriesOnceMoreAndNamesWhatWasNotSaved) {
  for (const bool released : {true, false}) {
    SCOPED_TRACE(released ? "the lock is gone by the exit" : "the lock outlasts the session");
    TempDir dir;
    const fs::path file = dir.path() / "prefs.sqlite";
    // Outside the inner block, because the line that matters is logged while the store is being
    // destroyed.
    LogCapture log;
    {
      auto store = std::make_unique<PrefStore>(file);
      store->set_int("best", 10);
      store->commit();
      LockHolder holder(file, "BEGIN IMMEDIATE");
      store->set_int("best", 11);
      store->set_string("Name", "Ada");
      store->commit();
      ASSERT_EQ(log.count(LogLevel::Error), 1u);
      if (released) holder.release();
      // Destroys the store while the holder is still alive. Left to the end of the block, the
      // holder, declared later, would go first and free the lock.
      store.reset();  // the exit, well within a second of the failed save
    }
    const PrefStore reopened(file);
    if (released) {
      EXPECT_EQ(log.count_containing("NOT SAVED"), 0u);
      EXPECT_EQ(reopened.values(), (Values{{"Name", "Ada"}, {"best", 11}})) << "the last try at exit was skipped";
    } else {
      ASSERT_EQ(log.count_containing("NOT SAVED"), 1u);
      // The report comes last in the log and has to name both keys that were lost, not just the
      // first.
      const std::string& line = log.lines().back().text;
      EXPECT_NE(line.find("\"best\""), std::string::npos) << line;
      EXPECT_NE(line.find("\"Name\""), std::string::npos) << line;
      // Neither change reached the file, and the value saved earlier is still whole.
      EXPECT_EQ(reopened.values(), (Values{{"best", 10}}));
    }
  }
}

TEST(PrefsUnavailableFile, AReadOnlyFolderLoadsTheStoreAndSavesOnceItIsWritable) {
  test::SmallDisk disk(256);
  if (!disk.mounted()) GTEST_SKIP() << disk.why() << "; the read-only folder case is untested";
  const fs::path file = disk.path() / "prefs.sqlite";
  {
    PrefStore store(file);
    store.set_int("Level", 7);
  }
  // Only now, after the first store has written its file and closed.
  ASSERT_TRUE(disk.set_read_only(true));
  {
    LogCapture log;
    PrefStore store(file);
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    EXPECT_EQ(store.get_int("Level"), 7) << "the saved progress was not shown";
    store.set_int("Level", 9);
    store.commit();
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    // The folder turns writable before the block ends, so the store's last save as it closes can
    // succeed. No further commit is made in between.
    ASSERT_TRUE(disk.set_read_only(false));
  }
  EXPECT_EQ(PrefStore(file).get_int("Level"), 9) << "progress made after the folder became writable was lost";
}

}  // namespace
}  // namespace pb

// The engine log: every line goes to each subscriber, and to standard error unless muted.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>

#include "engine/core/event.h"

namespace pb {

enum class LogLevel { Info, Warning, Error };

[[nodiscard]] std::string_view to_string(LogLevel level);

class Log {
 public:
  static void info(std::string_view line) { write(LogLevel::Info, line); }
  static void warning(std::string_view line) { write(LogLevel::Warning, line); }
  static void error(std::string_view line) { write(LogLevel::Error, line); }

  template <class... A>
  static void info(fmt::format_string<A...> f, A&&... a) {
    write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
  }
  template <class... A>
  static void warning(fmt::format_string<A...> f, A&&... a) {
    write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
  }
  template <class... A>
  static void error(fmt::format_string<A...> f, A&&... a) {
    write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
  }

  static void write(LogLevel level, std::string_view line);

  // Subscribers see the exact text the game wrote, without the level prefix the terminal copy gets.
  static EventToken subscribe(std::function<void(LogLevel, std::string_view)> fn);
  static void unsubscribe(EventToken token);

  // Lines below this level are not echoed to standard error (subscribers still get them).
  static void set_echo_level(LogLevel level);
  static void set_echo(bool on);
};

// Collects log lines while it lives; tests read what a piece of code wrote.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  struct Line {
    LogLevel level;
    std::string text;
  };
  [[nodiscard]] const std::vector<Line>& lines() const { return lines_; }
  [[nodiscard]] std::size_t count(LogLevel level) const;
  [[nodiscard]] std::size_t count_containing(std::string_view text) const;
  [[nodiscard]] bool contains(std::string_view text) const { return count_containing(text) > 0; }
  void clear() { lines_.clear(); }

  // How many captures are alive: the test harness takes an error logged inside one as expected.
  [[nodiscard]] static int live();

 private:
  EventToken token_;
  std::vector<Line> lines_;
};

}  // namespace pb

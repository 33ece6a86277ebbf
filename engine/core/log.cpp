// Log fan-out to subscribers and the terminal.
#include "engine/core/log.h"

#include <atomic>
#include <cstdio>

namespace pb {
namespace {

// Echoes each log line to the terminal if its level allows, then raises it to the subscribers. One
// shared state holds the echo settings and the subscriber list. A LogCapture subscribes when
// built, stores lines as they arrive and unsubscribes when destroyed.
struct LogState {
  Event<LogLevel, std::string_view> subscribers;
  LogLevel echo_level = LogLevel::Info;
  bool echo = true;
};

// Built on first use, so code run during static initialization can already log.
LogState& state() {
  static LogState s;
  return s;
}

std::atomic<int> live_captures{0};

}  // namespace

std::string_view to_string(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

void Log::write(LogLevel level, std::string_view line) {
  LogState& s = state();
  if (s.echo && level >= s.echo_level) {
    // %s needs the terminated literals to_string returns; the line may lack a terminator, so its
    // length is passed.
    std::fprintf(stderr, "[%s] %.*s\n", to_string(level).data(), static_cast<int>(line.size()), line.data());
  }
  s.subscribers.raise(level, line);
}

EventToken Log::subscribe(std::function<void(LogLevel, std::string_view)> fn) {
  return state().subscribers.subscribe(std::move(fn));
}

void Log::unsubscribe(EventToken token) { state().subscribers.unsubscribe(token); }

void Log::set_echo_level(LogLevel level) { state().echo_level = level; }

void Log::set_echo(bool on) { state().echo = on; }

LogCapture::LogCapture()
    : token_(Log::subscribe([this](LogLevel level, std::string_view text) {
        // Copied, since the view may not outlive the call.
        lines_.push_back({level, std::string(text)});
      })) {
  ++live_captures;
}

LogCapture::~LogCapture() {
  Log::unsubscribe(token_);
  --live_captures;
}

int LogCapture::live() { return live_captures.load(); }

std::size_t LogCapture::count(LogLevel level) const {
  std::size_t n = 0;
  for (const auto& l : lines_) n += l.level == level ? 1 : 0;
  return n;
}

std::size_t LogCapture::count_containing(std::string_view text) const {
  std::size_t n = 0;
  // Counts lines, not occurrences: "abab" searched for "ab" adds 1, and an empty text matches
  // every line.
  for (const auto& l : lines_) n += l.text.find(text) != std::string::npos ? 1 : 0;
  return n;
}

}  // namespace pb

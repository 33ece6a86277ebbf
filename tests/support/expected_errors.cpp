// The listener that turns an unexpected Log::error into a failure of the running test.
#include "tests/support/expected_errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "engine/core/log.h"

namespace pb::test {
namespace {

// Engine code may log from worker threads, so the declared texts are read under a lock.
struct Declared {
  std::mutex mutex;
  std::vector<const std::string*> texts;

  bool expects(std::string_view line) {
    const std::scoped_lock lock(mutex);
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string* t) { return line.find(*t) != std::string_view::npos; });
  }
};

Declared& declared() {
  static Declared d;
  return d;
}

void check(LogLevel level, std::string_view line) {
  if (level != LogLevel::Error || LogCapture::live() > 0 || declared().expects(line)) return;
  ADD_FAILURE() << "unexpected error logged: \"" << line
                << "\" (read it with a LogCapture or declare it with test::ExpectedErrors)";
}

// Listens only while a test runs: its fixture, body and tear-down, not the process around them.
class ErrorListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo& /*info*/) override { token_ = Log::subscribe(check); }
  void OnTestEnd(const ::testing::TestInfo& /*info*/) override { Log::unsubscribe(token_); }

  EventToken token_{};
};

// Appended before main runs, so every test executable has it; gtest owns and deletes it.
struct Registration {
  Registration() { ::testing::UnitTest::GetInstance()->listeners().Append(new ErrorListener); }
} const registration;

}  // namespace

ExpectedErrors::ExpectedErrors(std::string_view text) : text_(text) {
  const std::scoped_lock lock(declared().mutex);
  declared().texts.push_back(&text_);
}

ExpectedErrors::~ExpectedErrors() {
  const std::scoped_lock lock(declared().mutex);
  auto& texts = declared().texts;
  texts.erase(std::find(texts.begin(), texts.end(), &text_));
}

}  // namespace pb::test

// The test harness fails a test on an error it did not expect, and only then.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "tests/support/expected_errors.h"

namespace pb {
namespace {

// Runs `body` with gtest's failures caught rather than recorded, and returns them.
std::vector<std::string> failures_of(const std::function<void()>& body) {
  ::testing::TestPartResultArray results;
  {
    // While this reporter lives, failures on this thread go into `results` and not to the running
    // test. It ends with the inner block, so later failures count as real ones again.
    const ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    body();
  }
  std::vector<std::string> messages;
  for (int i = 0; i < results.size(); ++i) messages.emplace_back(results.GetTestPartResult(i).message());
  return messages;
}

// One row sets up what is listening, writes `line` at `level`, and says in `fails` whether the
// harness should report exactly one failure.
struct ListenerCase {
  const char* what;
  bool captured;
  std::optional<std::string> declared;  // the text an ExpectedErrors names, if one is alive
  LogLevel level;
  const char* line;
  bool fails;
};

TEST(ErrorListenerTest, FailsOnlyOnAnErrorNothingExpects) {
  const ListenerCase cases[] = {
      {"an error nothing expects", false, std::nullopt, LogLevel::Error, "null Ref written through", true},
      {"an error a capture reads", true, std::nullopt, LogLevel::Error, "null Ref written through", false},
      {"an error declared by its text", false, "missing asset", LogLevel::Error, "missing asset: a.png", false},
      {"an error another text declares", false, "missing asset", LogLevel::Error, "null Ref written", true},
      {"an error under a declaration of all", false, "", LogLevel::Error, "anything at all", false},
      {"a warning nothing expects", false, std::nullopt, LogLevel::Warning, "slow frame", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto failures = failures_of([&] {
      // Both objects live inside the lambda, so they are gone before the interception ends, and a
      // failure reported while they are destroyed would be caught too.
      const auto capture = c.captured ? std::make_unique<LogCapture>() : nullptr;
      const auto expected = c.declared ? std::make_unique<test::ExpectedErrors>(*c.declared) : nullptr;
      Log::set_echo(false);
      Log::write(c.level, c.line);
      // The echo setting belongs to the log and outlives this lambda, so it is switched back on
      // here.
      Log::set_echo(true);
    });
    // Must be an ASSERT: the next lines read failures[0], which does not exist when the count is
    // wrong.
    ASSERT_EQ(failures.size(), c.fails ? 1U : 0U);
    if (c.fails) {
      EXPECT_NE(failures[0].find(c.line), std::string::npos) << failures[0];
    }
  }
}

TEST(ErrorListenerTest, ExpectationsEndWithTheirScope) {
  const auto failures = failures_of([] {
    Log::set_echo(false);
    {
      // Both objects end at the closing brace. The error written after it contains the declared
      // text "late", yet neither the capture nor the declaration may absorb it any more.
      const LogCapture capture;
      const test::ExpectedErrors expected("late");
    }
    Log::error("late error");
    Log::set_echo(true);
  });
  ASSERT_EQ(failures.size(), 1U);
  EXPECT_NE(failures[0].find("late error"), std::string::npos) << failures[0];
}

}  // namespace
}  // namespace pb

// Every test fails on an error it did not expect. A live LogCapture expects whatever it captures;
// a test that provokes an error without reading it back declares it with ExpectedErrors.
#pragma once

#include <string>
#include <string_view>

namespace pb::test {

// While it lives, errors whose text contains `text` (every error when it is empty) are expected.
class ExpectedErrors {
 public:
  explicit ExpectedErrors(std::string_view text = {});
  ~ExpectedErrors();
  ExpectedErrors(const ExpectedErrors&) = delete;
  ExpectedErrors& operator=(const ExpectedErrors&) = delete;

 private:
  std::string text_;
};

}  // namespace pb::test

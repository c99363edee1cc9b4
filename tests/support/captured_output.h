// What the code under test prints on standard output or standard error, caught
// for as long as the guard lives or until its text is read.
//
// GoogleTest allows one capture of a stream at a time and aborts the whole
// process at a second one, so a capture must end however the test ends: at a
// failed ASSERT, which returns from the test, and at an exception alike.
// GoogleTest also writes a test's failure messages to standard output, into
// the capture; when the test has failed, the guard prints what it caught, so
// that the failure says why.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

namespace testing_support {

class CapturedOutput {
 public:
  // stream: stdout or stderr.
  explicit CapturedOutput(std::FILE* stream) : stream_(stream) {
    if (stream_ == stderr) {
      ::testing::internal::CaptureStderr();
    } else {
      ::testing::internal::CaptureStdout();
    }
  }

  ~CapturedOutput() {
    const std::string& caught = text();
    if (!::testing::Test::HasFailure() || caught.empty()) return;
    std::fprintf(stream_, "--- printed while captured ---\n%s\n--- end of what was captured ---\n", caught.c_str());
    std::fflush(stream_);
  }

  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;

  // Ends the capture at the first call; what was printed while it lasted.
  const std::string& text() {
    if (!text_) {
      text_ = stream_ == stderr ? ::testing::internal::GetCapturedStderr() : ::testing::internal::GetCapturedStdout();
    }
    return *text_;
  }

 private:
  std::FILE* stream_;
  std::optional<std::string> text_;
};

}  // namespace testing_support

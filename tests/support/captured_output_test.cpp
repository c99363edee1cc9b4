#include "support/captured_output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

namespace {

using testing_support::CapturedOutput;

// A capture left open would abort the process at the next one, taking every
// later case of the suite with it.
TEST(CapturedOutputTest, EndsWhenTheCodeUnderTestThrowsSoThatTheNextCaptureWorks) {
  for (std::FILE* stream : {stdout, stderr}) {
    try {
      CapturedOutput captured(stream);
      throw std::runtime_error("failed inside the capture");
    } catch (const std::runtime_error&) {
    }
    CapturedOutput next(stream);
    std::fputs("after", stream);
    std::fflush(stream);
    EXPECT_EQ(next.text(), "after");
  }
}

}  // namespace

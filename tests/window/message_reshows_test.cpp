/*
 * Checks how long to wait before showing a message again after it ended. The first end costs no
 * wait, quick ends after it double the wait up to a minute, and a message that stayed up for a
 * full minute starts the series over.
 */
#include "window/message_reshows.h"

#include <gtest/gtest.h>

#include <vector>

namespace window {
namespace {

using std::chrono::milliseconds;

struct ReshowCase {
  const char* name;
  // When each end comes, after the message was last shown (the first: after it was first shown).
  std::vector<int> ends_after_showing_ms;
  std::vector<int> waits_ms;
};

class MessageReshowsTest : public testing::TestWithParam<ReshowCase> {};

TEST_P(MessageReshowsTest, WaitsLongerForEachEndSoonAfterTheLastShowing) {
  const ReshowCase& c = GetParam();
  MessageReshows reshows;
  // Time is only computed, never slept through, so the minute-long waits cost the test nothing.
  MessageReshows::Clock::time_point shown{};
  std::vector<int> waits;
  for (int after : c.ends_after_showing_ms) {
    const MessageReshows::Clock::time_point end = shown + milliseconds(after);
    const MessageReshows::Clock::duration wait = reshows.wait_after_end(end);
    waits.push_back(static_cast<int>(std::chrono::duration_cast<milliseconds>(wait).count()));
    // The next end counts from the reappearance: in the doubling row the ends fall at 100, 200 and
    // 1300 ms, after waits of 0 and 1000.
    shown = end + wait;
  }
  EXPECT_EQ(waits, c.waits_ms);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, MessageReshowsTest,
    testing::Values(
        ReshowCase{"FirstEndShowsItAgainAtOnce", {100}, {0}},
        ReshowCase{"EachQuickEndDoublesTheWaitUpToAMinute",
                   {100, 100, 100, 100, 100, 100, 100, 100, 100, 100},
                   {0, 1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000, 60000}},
        ReshowCase{"AMessageUpForAMinuteIsShownAtOnceAndTheWaitsStartOver",
                   {100, 100, 100, 60000, 100},
                   {0, 1000, 2000, 0, 1000}},
        ReshowCase{"AnEndJustUnderAMinuteAfterTheShowingStillWaits", {100, 59999}, {0, 1000}}),
    [](const testing::TestParamInfo<ReshowCase>& info) { return info.param.name; });

}  // namespace
}  // namespace window

/*
 * Replays a list of page ends, given in seconds from one fixed start, into a fresh PageRestarts
 * and compares its answers, true for a reload, with the expected list. The times are passed in, so
 * a case can span hours without waiting.
 */
#include "window/page_restarts.h"

#include <gtest/gtest.h>

#include <vector>

namespace window {
namespace {

using std::chrono::seconds;

struct RestartCase {
  const char* name;
  std::vector<int> ends_at_seconds;
  std::vector<bool> reloads;
};

class PageRestartsTest : public testing::TestWithParam<RestartCase> {};

TEST_P(PageRestartsTest, ReloadsUntilThePageEndsTooOftenWithinAMinute) {
  const RestartCase& c = GetParam();
  PageRestarts restarts;
  const PageRestarts::Clock::time_point start{};
  std::vector<bool> reloads;
  for (int at : c.ends_at_seconds) reloads.push_back(restarts.reload_after_end(start + seconds(at)));
  EXPECT_EQ(reloads, c.reloads);
}

// In the fourth case the end at 60 finds the one at 0 exactly a minute old, so only two count; at
// 89 those at 30 and 60 still do.
INSTANTIATE_TEST_SUITE_P(
    Ends, PageRestartsTest,
    testing::Values(
        RestartCase{"OneEnd", {0}, {true}},
        RestartCase{"ThirdEndWithinAMinuteGivesUp", {0, 10, 59}, {true, true, false}},
        RestartCase{"EndsSpreadOverHoursAlwaysReload", {0, 60, 120, 180, 3600}, {true, true, true, true, true}},
        RestartCase{"AnEndAMinuteOldNoLongerCounts", {0, 30, 60, 89}, {true, true, true, false}},
        RestartCase{"GivenUpStaysGivenUp", {0, 1, 2, 4000}, {true, true, false, false}}),
    [](const testing::TestParamInfo<RestartCase>& info) { return info.param.name; });

}  // namespace
}  // namespace window

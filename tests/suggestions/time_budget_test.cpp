#include "suggestions/time_budget.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

namespace {

struct ElapsedCase {
  std::optional<double> elapsed;
  double kept;  // the elapsed minutes the budget holds
  const char* phase;
};

// What the page sends as elapsed minutes may be no number or past any round's
// length; the budget holds a value that rounds and prints.
TEST(TimeBudgetTest, ElapsedMinutesThatAreNoNumberOrHugeAreHeldInRange) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const std::vector<ElapsedCase> cases = {
      {std::nullopt, 0, "greeting"},
      {std::numeric_limits<double>::quiet_NaN(), 0, "greeting"},
      {-kInfinity, 0, "greeting"},
      {kInfinity, 1e6, "closing"},
      {1e308, 1e6, "closing"},
      {1e6, 1e6, "closing"},
      {12.25, 12.25, "core"},
  };
  for (const ElapsedCase& c : cases) {
    SCOPED_TRACE(c.elapsed ? std::to_string(*c.elapsed) : "none");
    const suggestions::TimeBudget budget = suggestions::time_budget(30, c.elapsed);
    EXPECT_EQ(budget.elapsed_minutes, c.kept);
    EXPECT_EQ(budget.remaining_minutes, c.kept >= 30 ? 0 : 30 - c.kept);
    EXPECT_EQ(budget.phase, c.phase);
  }
}

}  // namespace

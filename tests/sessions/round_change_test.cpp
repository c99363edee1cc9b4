/*
 * Makes the candidate update fail inside four commands that change a round, and checks that the
 * change to the round is undone with it. Each command runs on a round that it would otherwise
 * accept.
 */
#include "sessions/round_change.h"

#include <gtest/gtest.h>

#include "sessions/round_fixture.h"

namespace {

using testing_support::kEarlier;

using RoundChangeTest = testing_support::RoundFixture;

struct RefusedCase {
  std::string command;
  std::string round_columns;
  std::string round_values;
};

TEST_F(RoundChangeTest, ACandidateUpdateThatFailsUndoesTheWholeCommand) {
  const RefusedCase cases[] = {
      {"end_interview_session", "transcript_json", R"('["kept"]')"},
      {"end_interview_early", "", ""},
      {"archive_session", "status, completed_at", "'completed', '" + std::string(kEarlier) + "'"},
      {"restore_session", "status, completed_at, archived_at",
       "'archived', '" + std::string(kEarlier) + "', '2025-01-03 00:00:00'"},
  };
  // The trigger aborts any update of a candidate row, which makes the summary step fail without
  // touching the commands themselves.
  sql("CREATE TRIGGER refuse_candidate_writes BEFORE UPDATE ON candidates BEGIN "
      "SELECT RAISE(ABORT, 'candidate writes refused'); END");
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.command);
    const std::int64_t id = open_round(c.round_columns, c.round_values);
    // Taken after the round is inserted. An equal dump afterwards means that neither the new
    // transcript nor a new status or time was kept.
    const auto before = testing_support::dump(connection());
    const std::string args = c.command == "end_interview_session"
                                 ? end_args(id, R"(["replacement"])", R"(,"report_json":"{}")")
                                 : session_arg(id);
    EXPECT_EQ(fails(c.command, args), "Failed to update candidate session summary: candidate writes refused");
    EXPECT_EQ(testing_support::dump(connection()), before);
  }
}

}  // namespace

/*
 * Checks the dashboard that spans all roles: the overview tallies, the hiring velocity figures and
 * one line per role with its candidate counts and progress. The tests write roles, candidates and
 * rounds, ask for the whole view through main_dashboard() and compare either single figures or
 * complete JSON objects. Two tests rename a table first, to show that a count which cannot be read
 * becomes zero and is printed while the rest of the view is still delivered.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "dashboards/dashboard_fixture.h"
#include "support/captured_output.h"

namespace {

using testing_support::days_ago;

class MainDashboardTest : public testing_support::DashboardFixture {};

// The whole object is compared, so an added or renamed key fails here too. The average is null,
// not 0, when there is no hire to average.
TEST_F(MainDashboardTest, AnEmptyFileHasNoRolesAndZeroFigures) {
  const ipc::Json dashboard = main_dashboard();
  EXPECT_EQ(dashboard, ipc::Json::parse(R"({
    "overview": {"active_roles": 0, "active_candidates": 0, "closing_roles": 0, "closing_candidates": 0,
                 "closed_roles": 0, "deleted_roles": 0},
    "velocity": {"average_time_to_hire_days": null, "interviews_this_week": 0, "qualified_candidates": 0,
                 "rejected_candidates": 0, "pending_candidates": 0},
    "roles": []})"));
}

// With a hire, progress is hires over target, capped at 100: three of two would be 150. Without
// one, it is the share of candidates who got as far as an interview: one in progress and one
// completed out of four give 50.
TEST_F(MainDashboardTest, ProgressCountsHiresAgainstTheTargetElseHowFarCandidatesGot) {
  struct Case {
    std::string title;
    int hiring_target;
    std::vector<std::pair<std::string, std::string>> candidates;  // stage, decision of one round ("" for none)
    double progress;
  };
  const std::vector<Case> cases = {
      {"three hires of two", 2, {{"completed", "yes"}, {"completed", "hire"}, {"completed", "hired"}}, 100},
      {"one hire of two", 2, {{"completed", "strong yes"}, {"in_progress", ""}}, 50},
      {"no hire yet", 1, {{"in_progress", ""}, {"completed", "no"}, {"not_started", ""}, {"not_started", ""}}, 50},
      {"interviews of three", 1, {{"in_progress", ""}, {"not_started", ""}, {"not_started", ""}}, 100.0 / 3},
      {"no candidates", 3, {}, 0},
  };
  for (const Case& c : cases) {
    // All cases share one database and are found again by title, so the titles have to be
    // distinct.
    const std::int64_t role = add_role(c.title, "'active'", days_ago(30), c.hiring_target);
    int n = 0;
    for (const auto& [stage, decision] : c.candidates) {
      const std::int64_t candidate = add_candidate(role, std::string("C").append(std::to_string(++n)), stage);
      if (!decision.empty()) decided_round(candidate, decision);
    }
  }
  const ipc::Json roles = main_dashboard()["roles"];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_DOUBLE_EQ(entry(roles, "title", c.title)["progress_percent"].get<double>(), c.progress);
  }
}

// Four candidates are not deleted: Spaced, Strong, Both and Waiting. The three hires are Spaced,
// Both and Gone; "Strong Hire" is not taken as a hire in this view, though "strong yes" is in the
// progress test above.
TEST_F(MainDashboardTest, DecisionsCountAsHiresOrRejectionsOnlyByTheirWholeWord) {
  const std::int64_t role = add_role("Engineer");
  decided_round(add_candidate(role, "Spaced", "completed"), " YES ");
  decided_round(add_candidate(role, "Strong", "completed"), "Strong Hire");
  // With a yes round and a no round, this candidate counts once as qualified and once as rejected,
  // so the two figures can add up to more than the candidates there are.
  const std::int64_t both = add_candidate(role, "Both", "completed");
  decided_round(both, "yes");
  decided_round(both, "no");
  // Soft-deleted: its hire still counts, the candidate no longer does.
  decided_round(add_candidate(role, "Gone", "deleted"), "Hired");
  add_candidate(role, "Waiting", "completed");

  const ipc::Json dashboard = main_dashboard();
  const ipc::Json line = dashboard["roles"][0];
  EXPECT_EQ(line["total_candidates"], 4);
  EXPECT_EQ(line["interviewed_candidates"], 4);
  EXPECT_EQ(line["completed_candidates"], 4);
  EXPECT_EQ(line["hired_candidates"], 3);
  const ipc::Json velocity = dashboard["velocity"];
  EXPECT_EQ(velocity["qualified_candidates"], 3);
  EXPECT_EQ(velocity["rejected_candidates"], 1);
  EXPECT_EQ(velocity["pending_candidates"], 0) << "4 non-deleted less 3 qualified and 1 rejected";

  // Three non-deleted candidates remain against three qualified and one rejected, which would make
  // -1.
  sql("DELETE FROM candidates WHERE name = 'Waiting'");
  EXPECT_EQ(main_dashboard()["velocity"]["pending_candidates"], 0) << "floored, not -1";
}

TEST_F(MainDashboardTest, RolesRunByStatusGroupThenNewestFirstAndTallyByTheirReadStatus) {
  // The stored NULL sorts with the other statuses yet reads, and tallies, as active.
  sql("DROP TABLE roles");
  // Status is declared without NOT NULL or a default here, so that add_role can store a NULL. The
  // table has to keep the columns that add_role writes.
  sql("CREATE TABLE roles (id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT, seniority TEXT, jd_text TEXT, "
      "notes TEXT DEFAULT '', company_context TEXT, question_bank_json TEXT DEFAULT '[]', "
      "question_bank_cache_json TEXT DEFAULT '[]', status TEXT, previous_status TEXT, closing_date TEXT, "
      "hiring_target INTEGER, primary_language TEXT, recruiter_bank_json TEXT, hiring_manager_bank_json TEXT, "
      "interviewer_bank_json TEXT, role_profile_json TEXT, scoring_rubric_json TEXT, company_name TEXT, "
      "company_description TEXT, target_market TEXT, tech_stack TEXT, employee_count TEXT, work_mode TEXT, "
      "location TEXT, created_at TEXT, updated_at TEXT)");
  // Inserted out of the expected order, and with the newest role closed, so that neither insertion
  // order nor date alone gives the right list.
  add_role("closed, newest", "'closed'", days_ago(1));
  add_role("active, old", "'active'", days_ago(20));
  const std::int64_t unset = add_role("unset", "NULL", days_ago(2));
  const std::int64_t deleted = add_role("deleted", "'deleted'", days_ago(9));
  const std::int64_t closing = add_role("closing", "'closing_soon'", days_ago(40));
  add_role("paused", "'paused'", days_ago(5));
  const std::int64_t active_new = add_role("active, new", "'active'", days_ago(3));
  add_role("active, old, higher id", "'active'", days_ago(20));
  for (const std::int64_t role : {unset, deleted, closing, active_new}) add_candidate(role, "Dana");
  add_candidate(closing, "Eli");

  const ipc::Json dashboard = main_dashboard();
  std::vector<std::string> titles;
  for (const ipc::Json& line : dashboard["roles"]) titles.push_back(line["role"]["title"]);
  // The groups are active, closing_soon, closed and then the rest. Within a group the newest comes
  // first, and the two active roles created 20 days ago are ordered by higher id.
  EXPECT_THAT(titles, testing::ElementsAre("active, new", "active, old, higher id", "active, old", "closing",
                                           "closed, newest", "unset", "paused", "deleted"));
  EXPECT_EQ(entry(dashboard["roles"], "title", "unset")["role"]["status"], "active");
  // Four active roles are the three stored as active plus the unset one, and their two candidates
  // are those of "unset" and "active, new". The paused role adds to no tally.
  EXPECT_EQ(dashboard["overview"], ipc::Json::parse(R"({"active_roles": 4, "active_candidates": 2,
      "closing_roles": 1, "closing_candidates": 2, "closed_roles": 1, "deleted_roles": 1})"));
}

// The first three rounds count and the last two do not. Archiving does not take a round out of the
// figure, and a completion 8 days ago keeps one out even though it was created now.
TEST_F(MainDashboardTest, InterviewsThisWeekGoByCompletionElseCreationWithinSevenDays) {
  const std::int64_t candidate = add_candidate(add_role("Engineer"), "Dana");
  add_round(candidate, "completed_at, created_at", days_ago(6) + ", " + days_ago(20));
  add_round(candidate, "completed_at, created_at, archived_at", days_ago(6) + ", " + days_ago(6) + ", 'x'");
  add_round(candidate, "created_at", "datetime('now')");  // still running
  add_round(candidate, "completed_at, created_at", days_ago(8) + ", datetime('now')");
  add_round(candidate, "created_at", days_ago(8));  // running, opened too long ago
  EXPECT_EQ(main_dashboard()["velocity"]["interviews_this_week"], 3);
}

// The hires were completed 6 and 8 days after the role was created, which averages 7. Both belong
// to one candidate, so the average is taken over hiring rounds, not over candidates. Counting the
// rejection too would bring in 59 days.
TEST_F(MainDashboardTest, AverageTimeToHireRunsFromRoleCreationToEachCompletedHire) {
  const std::int64_t role = add_role("Engineer", "'active'", "'2025-01-01 00:00:00'");
  const std::int64_t candidate = add_candidate(role, "Dana", "completed");
  add_round(candidate, "decision, completed_at", "'yes', '2025-01-07 00:00:00'");
  add_round(candidate, "decision, completed_at", "'Hire', '2025-01-09 00:00:00'");
  add_round(candidate, "decision, completed_at", "'yes', '  '");  // blank: no completion to count
  add_round(candidate, "decision, completed_at", "'no', '2025-03-01 00:00:00'");
  EXPECT_EQ(main_dashboard()["velocity"]["average_time_to_hire_days"], 7.0);
}

TEST_F(MainDashboardTest, ACountThatFailsReadsZeroAndIsReported) {
  const std::int64_t role = add_role("Engineer");
  decided_round(add_candidate(role, "Dana", "completed"), "yes");
  sql("ALTER TABLE sessions RENAME TO sessions_elsewhere");

  testing_support::CapturedOutput captured(stdout);
  const ipc::Json dashboard = main_dashboard();
  const std::string printed = captured.text();

  EXPECT_EQ(dashboard["roles"][0]["total_candidates"], 1);
  EXPECT_EQ(dashboard["roles"][0]["hired_candidates"], 0);
  // Hires and rejections read 0, but the candidate can still be counted, so pending is 1 less 0
  // less 0.
  EXPECT_EQ(dashboard["velocity"], ipc::Json::parse(R"({"average_time_to_hire_days": null,
      "interviews_this_week": 0, "qualified_candidates": 0, "rejected_candidates": 0, "pending_candidates": 1})"));
  EXPECT_THAT(printed, testing::HasSubstr("DB: dashboard count failed: no such table: sessions\n"));
}

// The counterpart of the test above, with the candidates table out of reach. The role itself is
// still read, so its line has to appear with zero figures.
TEST_F(MainDashboardTest, StageCountsThatFailReadZeroTogetherAndTheRolesStillShow) {
  const std::int64_t role = add_role("Engineer");
  add_candidate(role, "Dana", "completed");
  sql("ALTER TABLE candidates RENAME TO candidates_elsewhere");

  testing_support::CapturedOutput captured(stdout);
  const ipc::Json dashboard = main_dashboard();
  const std::string printed = captured.text();

  // Asserted, not merely expected, because the next line indexes the first role.
  ASSERT_EQ(dashboard["roles"].size(), 1u);
  const ipc::Json line = dashboard["roles"][0];
  EXPECT_EQ(line["role"]["title"], "Engineer");
  for (const char* figure : {"total_candidates", "interviewed_candidates", "completed_candidates", "hired_candidates"}) {
    EXPECT_EQ(line[figure], 0) << figure;
  }
  EXPECT_EQ(line["progress_percent"], 0.0);
  EXPECT_THAT(printed, testing::HasSubstr("DB: dashboard count failed: no such table: candidates\n"));
}

}  // namespace

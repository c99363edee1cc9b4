/*
 * Checks the hiring report of role 1, requested through generate_role_report after a test has
 * written its candidates and rounds straight into the tables. One parameterised test covers how a
 * final decision and a round decision turn into a hired or rejected count; the others cover
 * totals, access, order and the contents of a candidate's row. Several tests read rows by
 * position, so the order of the inserts and the ages given to created_at are part of what they
 * expect.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>

#include "dashboards/hiring_views_fixture.h"
#include "sessions/round_fixture.h"

namespace {

using testing_support::HiringViewsFixture;

class HiringReportTest : public HiringViewsFixture {
 protected:
  // Runs the command afresh on each call, so candidates and rounds have to be written first.
  ipc::Json report() { return ok("generate_role_report", role_arg()); }
};

// Neither means that the candidate adds to neither count, so both are expected to be 0.
enum class Counted { Hired, Rejected, Neither };

struct OutcomeCase {
  std::string final_decision;
  std::string round_decision;  // no round at all when "<none>"
  Counted counted;
};

// GoogleTest finds this overload through the namespace of its argument and uses it to describe a
// failing case, so it has to stay in the namespace of OutcomeCase.
void PrintTo(const OutcomeCase& c, std::ostream* out) {
  *out << "final \"" << c.final_decision << "\", round \"" << c.round_decision << "\"";
}

class HiringOutcomeTest : public HiringReportTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(HiringOutcomeTest, FinalDecisionDecidesThenTheWholeRoundDecision) {
  const OutcomeCase& c = GetParam();
  // The candidate is the only one of the role, which is why the counts can only be 0 or 1.
  const std::int64_t candidate = add_candidate("Dana", "final_decision", quoted(c.final_decision));
  if (c.round_decision != "<none>") add_round(candidate, "-1 days", "decision", quoted(c.round_decision));

  const ipc::Json figures = report();
  EXPECT_EQ(figures["hired_count"], c.counted == Counted::Hired ? 1 : 0);
  EXPECT_EQ(figures["rejected_count"], c.counted == Counted::Rejected ? 1 : 0);
}

// A final decision that is set wins even when it counts as neither: MORE INFO over a Yes round
// gives 0 and 0. An empty one lets the round decide, and there the whole text is matched, ignoring
// case and outer spaces: " YES " is a hire, "Yes please" is nothing, and "No Hire" is a rejection
// although it contains "Hire".
INSTANTIATE_TEST_SUITE_P(
    Cases, HiringOutcomeTest,
    ::testing::Values(
        OutcomeCase{"HIRE", "No", Counted::Hired}, OutcomeCase{"HIRE", "<none>", Counted::Hired},
        OutcomeCase{"REJECT", "Yes", Counted::Rejected}, OutcomeCase{"REJECT", "Strong Hire", Counted::Rejected},
        OutcomeCase{"MORE INFO", "Yes", Counted::Neither}, OutcomeCase{"MORE INFO", "No", Counted::Neither},
        OutcomeCase{"", "Strong Hire", Counted::Hired}, OutcomeCase{"", " YES ", Counted::Hired},
        OutcomeCase{"", "strong yes", Counted::Hired}, OutcomeCase{"", "Hired", Counted::Hired},
        OutcomeCase{"", "No", Counted::Rejected}, OutcomeCase{"", "Strong No", Counted::Rejected},
        OutcomeCase{"", "REJECTED", Counted::Rejected}, OutcomeCase{"", "No Hire", Counted::Rejected},
        OutcomeCase{"", "strong no hire", Counted::Rejected}, OutcomeCase{"", "Unknown", Counted::Neither},
        OutcomeCase{"", "Ended Early", Counted::Neither}, OutcomeCase{"", "Yes please", Counted::Neither},
        OutcomeCase{"", "", Counted::Neither}, OutcomeCase{"", "<none>", Counted::Neither}));

TEST_F(HiringReportTest, RoleWithoutCandidatesHasItsTitleAndZeroCounts) {
  const ipc::Json figures = report();
  EXPECT_EQ(figures["role_id"], 1);
  EXPECT_EQ(figures["role_title"], "Engineer");
  EXPECT_EQ(figures["role_status"], "active");
  // The time differs from run to run, so only its form is checked.
  EXPECT_TRUE(std::regex_match(figures["generated_at"].get<std::string>(), testing_support::kDatabaseTime));
  for (const char* count :
       {"total_candidates", "active_candidates", "archived_candidates", "hired_count", "rejected_count"}) {
    EXPECT_EQ(figures[count], 0) << count;
  }
  EXPECT_EQ(figures["candidates"], ipc::Json::array());
}

TEST_F(HiringReportTest, InterviewerIsRefused) {
  act_as("interviewer");
  EXPECT_EQ(fails("generate_role_report", role_arg()), "403 Forbidden: interviewer cannot perform export_reports");
}

TEST_F(HiringReportTest, ArchivedAndSoftDeletedCandidatesAreListedAndCountedArchived) {
  add_candidate("Kept");
  add_candidate("Archived", "is_archived", "1");
  add_candidate("Deleted", "pipeline_stage", "'deleted'");

  const ipc::Json figures = report();
  EXPECT_EQ(figures["total_candidates"], 3);
  EXPECT_EQ(figures["archived_candidates"], 2);
  EXPECT_EQ(figures["active_candidates"], 1);
  ASSERT_EQ(figures["candidates"].size(), 3u);
  // No created_at was given, and the candidate inserted last is expected first, which puts "Kept"
  // at index 2.
  EXPECT_EQ(figures["candidates"][0]["name"], "Deleted");
  EXPECT_EQ(figures["candidates"][0]["is_archived"], true);
  EXPECT_EQ(figures["candidates"][2]["is_archived"], false);
}

TEST_F(HiringReportTest, CandidatesComeNewestFirst) {
  add_candidate("Old", "created_at", at("-3 days"));
  add_candidate("New", "created_at", at("-1 days"));
  add_candidate("Middle", "created_at", at("-2 days"));

  const ipc::Json rows = report()["candidates"];
  EXPECT_EQ(rows[0]["name"], "New");
  EXPECT_EQ(rows[1]["name"], "Middle");
  EXPECT_EQ(rows[2]["name"], "Old");
}

// Each candidate's rounds, the one the row must show marked by its decision.
TEST_F(HiringReportTest, RowShowsTheRoundCompletedOrElseCreatedLast) {
  // Completion 1 hour ago beats creation 2 hours ago, although the completed round was itself
  // created 5 days ago.
  const std::int64_t finished_last = add_candidate("Finished last");
  add_round(finished_last, "-5 days", "completed_at, decision, final_scores_json, ai_summary_text",
            at("-1 hours") + ", 'shown', '{\"overall\":4.25}', 'Strong systems answers'");
  add_round(finished_last, "-2 hours", "decision", "'running'");

  // The reverse case: the running round was created 1 hour ago, after the other one was completed
  // 1 day ago.
  const std::int64_t started_last = add_candidate("Started last");
  add_round(started_last, "-5 days", "completed_at, decision", at("-1 days") + ", 'older'");
  add_round(started_last, "-1 hours", "decision, final_scores_json", "'shown', '{\"overall\":3}'");

  // An archived round is passed over even when it is the only one, leaving empty texts and a null
  // score in the row.
  const std::int64_t only_archived = add_candidate("Only archived");
  add_round(only_archived, "-1 days", "archived_at, decision, final_scores_json",
            at("") + ", 'hidden', '{\"overall\":5}'");

  // An overall score stored as text is not converted: the round is still shown, with a null score.
  const std::int64_t text_score = add_candidate("Text score");
  add_round(text_score, "-1 days", "decision, final_scores_json", "'shown', '{\"overall\":\"4\"}'");

  const ipc::Json rows = report()["candidates"];
  ASSERT_EQ(rows.size(), 4u);
  // The candidates were inserted in the opposite order, so the last one written is row 0.
  const ipc::Json& text_row = rows[0];
  const ipc::Json& archived_row = rows[1];
  const ipc::Json& started_row = rows[2];
  const ipc::Json& finished_row = rows[3];
  EXPECT_EQ(finished_row["session_decision"], "shown");
  EXPECT_EQ(finished_row["overall_score"], 4.25);
  EXPECT_EQ(finished_row["summary"], "Strong systems answers");
  EXPECT_EQ(started_row["session_decision"], "shown");
  EXPECT_EQ(started_row["overall_score"], 3.0);
  EXPECT_EQ(archived_row["session_decision"], "");
  EXPECT_EQ(archived_row["summary"], "");
  EXPECT_TRUE(archived_row["overall_score"].is_null());
  EXPECT_EQ(text_row["session_decision"], "shown");
  EXPECT_TRUE(text_row["overall_score"].is_null());
}

TEST_F(HiringReportTest, RowCarriesTheCandidatesMatchAndDecision) {
  add_candidate("Dana", "email, sme_analysis_json, pipeline_stage, final_decision",
                R"('dana@example.com', '{"overall_fit_score":0.857,"fit_category":"Strong Fit",)"
                R"("seniority_assessment":{"calculated_level":"Senior"}}', 'pending_review', 'MORE INFO')");

  const ipc::Json row = report()["candidates"].at(0);
  EXPECT_EQ(row["email"], "dana@example.com");
  // 0.857 is 85.7 percent, rounded to 86; cutting off the fraction would give 85.
  EXPECT_EQ(row["match_percentage"], 86);
  EXPECT_EQ(row["fit_category"], "Strong Fit");
  EXPECT_EQ(row["experience_level"], "Senior");
  EXPECT_EQ(row["pipeline_stage"], "pending_review");
  EXPECT_EQ(row["final_decision"], "MORE INFO");
}

}  // namespace

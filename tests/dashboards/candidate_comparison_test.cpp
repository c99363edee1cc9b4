/*
 * Writes rows to a test database, runs the comparison commands through the dispatcher and checks
 * the JSON they return. Rows go in from the outside inwards, candidate, then round, then score,
 * because each needs the id of the one before; the command runs only after that. The parameterised
 * suites cover the arithmetic, from scores to a decision and from stored analysis text to a
 * percentage, and the other tests cover order, filtering, fallbacks and errors. The filtered list
 * is checked against entries taken from the full list, so both replies must agree field by field.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "dashboards/hiring_views_fixture.h"

namespace {

using testing_support::HiringViewsFixture;

class CandidateComparisonTest : public HiringViewsFixture {
 protected:
  // Runs the command anew on each call, so a test has to insert its rows before asking.
  ipc::Json comparison() { return ok("get_candidate_comparison_data", role_arg()); }
};

struct RubricCase {
  std::string label;
  // Position matters: the test puts even positions in the first round and odd ones in the second.
  std::vector<std::pair<std::string, int>> scores;  // category, score
  std::string final_score;                          // as the reply writes it
  std::string decision;
  std::string rationale;
};

// GoogleTest finds this overload by the argument's namespace, so it has to stay beside the type;
// without it a failure would print the struct's raw bytes.
void PrintTo(const RubricCase& c, std::ostream* out) { *out << c.label; }

// WithParamInterface adds GetParam() to a fixture that is already a test class; TestWithParam
// would bring in a second Test base.
class RubricDecisionTest : public CandidateComparisonTest, public ::testing::WithParamInterface<RubricCase> {};

// The means and weights are 32-bit figures: the reply must carry their exact
// bits, which a 64-bit computation (2.6) would not.
TEST_P(RubricDecisionTest, PooledScoresGiveTheWeightedFinalScoreAndDecision) {
  const RubricCase& c = GetParam();
  const std::int64_t candidate = add_candidate("Dana");
  const std::int64_t first = add_round(candidate, "-2 days", "session_number, status", "1, 'completed'");
  const std::int64_t second = add_round(candidate, "-1 days", "session_number", "2");
  // Spreading the scores over two rounds shows that they are pooled by category across rounds:
  // Technical 4 lands in the first and Technical 5 in the second, and their mean is 4.5. The
  // second round is not marked completed, yet its scores count.
  for (std::size_t i = 0; i < c.scores.size(); ++i) {
    add_score(i % 2 == 0 ? first : second, c.scores[i].first, c.scores[i].second);
  }

  // Uses invoke rather than ok, as the check below needs the reply's text and not just its parsed
  // form.
  const ipc::Reply reply = testing_support::invoke(dispatcher, "get_candidate_comparison_data", role_arg());
  ASSERT_TRUE(reply.ok) << testing_support::error_text(reply);
  // The digits are compared as written. The closing brace stops a shorter number from matching the
  // start of a longer one, and it also requires final_score to be the last key of its object.
  EXPECT_NE(reply.json.find(R"("final_score":)" + c.final_score + "}"), std::string::npos) << reply.json;
  const ipc::Json entry = ipc::Json::parse(reply.json).at(0);
  EXPECT_EQ(entry["decision"], c.decision);
  EXPECT_EQ(entry["decision_rationale"], c.rationale);
}

// Each decision has one fixed sentence, so cases with the same decision share a constant.
const std::string kStrongHire = "Exceptional candidate. Exceeds requirements across all dimensions.";
const std::string kHire = "Solid candidate. Meets requirements with acceptable depth.";
const std::string kNo = "Below expectations. Significant gaps in key areas.";
const std::string kStrongNo = "Does not meet minimum requirements. Not recommended.";

// Categories without scores drop out and the remaining weights are scaled up to a whole, so
// Technical alone at 4.5 stays 4.5. Technical 3 and Communication 2 give 3 * 0.6 + 2 * 0.4 = 2.6,
// a 3 to 2 ratio between those weights. A score of exactly 3.0 is already a Hire, while 2.6 is a
// No and 1.5 a Strong No. Category names must match exactly: a lower-case letter or a trailing
// space leaves the score out, and with nothing left the result is 0.0.
INSTANTIATE_TEST_SUITE_P(
    Cases, RubricDecisionTest,
    ::testing::Values(
        RubricCase{
            "TechnicalOnlyRenormalised", {{"Technical", 4}, {"Technical", 5}}, "4.5", "Strong Hire", kStrongHire},
        RubricCase{"TwoCategoriesIn32Bits", {{"Technical", 3}, {"Communication", 2}}, "2.6000001", "No", kNo},
        RubricCase{"ExactlyThree", {{"Technical", 3}, {"Problem Solving", 3}}, "3.0", "Hire", kHire},
        RubricCase{
            "AllFiveCategories",
            {{"Technical", 5}, {"Communication", 4}, {"Culture Fit", 3}, {"Leadership", 2}, {"Problem Solving", 1}},
            "3.2500002",
            "Hire",
            kHire},
        RubricCase{"LowerCaseCategoryIgnored", {{"technical", 5}, {"Culture Fit ", 5}}, "0.0", "Strong No", kStrongNo},
        RubricCase{"BelowTwo", {{"Leadership", 1}, {"Leadership", 2}}, "1.5", "Strong No", kStrongNo},
        RubricCase{"NoScores", {}, "0.0", "Strong No", kStrongNo}),
    [](const ::testing::TestParamInfo<RubricCase>& info) { return info.param.label; });

TEST_F(CandidateComparisonTest, CategoryMeansAreWrittenPerCategory) {
  const std::int64_t candidate = add_candidate("Dana");
  const std::int64_t round = add_round(candidate, "-1 days");
  add_score(round, "Technical", 4);
  add_score(round, "Technical", 5);
  add_score(round, "Culture Fit", 2);
  // The lower-case category must not join the mean: (4 + 5) / 2 is 4.5, while counting this 1
  // would give 10 / 3.
  add_score(round, "technical", 1);

  // Held by value, because the reply it is read from is a temporary. Categories without a score
  // are still present, as 0.0.
  const ipc::Json rubric = comparison().at(0)["overall_rubric"];
  EXPECT_EQ(rubric["technical"], 4.5);
  EXPECT_EQ(rubric["culture_fit"], 2.0);
  EXPECT_EQ(rubric["communication"], 0.0);
  EXPECT_EQ(rubric["leadership"], 0.0);
  EXPECT_EQ(rubric["problem_solving"], 0.0);
}

struct MatchCase {
  std::string label;
  // Stored exactly as given, so a case can hold blank text or something that is not JSON.
  std::string sme_analysis_json;
  int match_percentage;
};

// Prints the input rather than the label, which the test's name already shows.
void PrintTo(const MatchCase& c, std::ostream* out) { *out << c.sme_analysis_json; }

class MatchPercentTest : public CandidateComparisonTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(MatchPercentTest, AnalysisGivesTheClampedPercentage) {
  add_candidate("Dana", "sme_analysis_json", quoted(GetParam().sme_analysis_json));
  EXPECT_EQ(comparison().at(0)["match_percentage"], GetParam().match_percentage);
}

// match_percentage is used once it is at least 1 after truncation, so 72.9 gives 72, while 0, -5
// and 0.6 fall through to overall_fit_score. A fit up to 1 is a ratio, times 100 and rounded with
// halves going up: 0.857 gives 86 and 0.125 gives 12.5, then 13. A fit above 1 is already a
// percentage. Results stop at 100, and 4294967346 is 2^32 + 50, which would come out as 50 if it
// were cut to 32 bits before the clamp. Numbers held as text and unreadable input give 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatchPercentTest,
    ::testing::Values(MatchCase{"FitRatioRounded", R"({"match_percentage":0,"overall_fit_score":0.857})", 86},
                      MatchCase{"FitAboveOneIsAPercentage", R"({"overall_fit_score":7})", 7},
                      MatchCase{"FitOfOneIsWhole", R"({"overall_fit_score":1})", 100},
                      MatchCase{"FitHalfRoundsAway", R"({"overall_fit_score":0.125})", 13},
                      MatchCase{"AboveHundredClamped", R"({"match_percentage":140})", 100},
                      MatchCase{"FloatTruncated", R"({"match_percentage":72.9})", 72},
                      MatchCase{"NegativeWithoutFit", R"({"match_percentage":-5})", 0},
                      MatchCase{"NegativeFallsThroughToFit", R"({"match_percentage":-5,"overall_fit_score":0.4})", 40},
                      MatchCase{"FractionBelowOneFallsThrough", R"({"match_percentage":0.6,"overall_fit_score":9})", 9},
                      MatchCase{"BeyondThirtyTwoBits", R"({"match_percentage":4294967346})", 100},
                      MatchCase{"HugeFloat", R"({"match_percentage":1e300})", 100},
                      MatchCase{"HugeFit", R"({"overall_fit_score":1e300})", 100},
                      MatchCase{"NumberAsText", R"({"match_percentage":"80"})", 0}, MatchCase{"NotAnObject", "[80]", 0},
                      MatchCase{"NotJson", "match 80", 0}, MatchCase{"Blank", "  ", 0}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return info.param.label; });

// The names are in alphabetical order, so the indexes below follow the order of insertion.
TEST_F(CandidateComparisonTest, ExperienceLevelFallsBackToTheSeniorityAssessment) {
  add_candidate("Ann", "sme_analysis_json",
                R"('{"experience_level":"Senior","seniority_assessment":{"calculated_level":"Mid"}}')");
  add_candidate("Ben", "sme_analysis_json",
                R"('{"experience_level":null,"seniority_assessment":{"calculated_level":"Mid"}}')");
  // Here the assessment is a string rather than an object, so there is no level to read and the
  // result is an empty string, not an error.
  add_candidate("Cy", "sme_analysis_json", R"('{"seniority_assessment":"Lead"}')");

  const ipc::Json entries = comparison();
  EXPECT_EQ(entries[0]["experience_level"], "Senior");
  EXPECT_EQ(entries[1]["experience_level"], "Mid");
  EXPECT_EQ(entries[2]["experience_level"], "");
}

TEST_F(CandidateComparisonTest, RoundsAreUnarchivedByNumberAndArchivedScoresStayOut) {
  const std::int64_t candidate = add_candidate("Dana");
  // Inserted first but numbered 3, so sorting by id alone would wrongly put it at the front.
  const std::int64_t running = add_round(candidate, "", "session_number, started_at", "3, '2026-01-03 09:00:00'");
  const std::int64_t archived =
      add_round(candidate, "-3 days", "session_number, archived_at, status", "1, " + at("-1 days") + ", 'archived'");
  const std::int64_t finished = add_round(candidate, "-2 days", "session_number, status, started_at, completed_at",
                                          "2, 'completed', '2026-01-02 09:00:00', ' 2026-01-02 10:00:00'");
  // Shares number 2 with the finished round and was inserted after it, so it must come second. Its
  // completion time is only spaces, which counts as missing and makes the date fall back to
  // started_at.
  const std::int64_t blank_completion =
      add_round(candidate, "-1 days", "session_number, started_at, completed_at", "2, '2026-01-02 11:00:00', '  '");
  add_score(archived, "Technical", 1);
  add_score(finished, "Technical", 4);
  add_score(running, "Technical", 5);

  const ipc::Json entry = comparison().at(0);
  const ipc::Json& rounds = entry["sessions"];
  // Stops the test here on a wrong count, before the indexes below could run past the end.
  ASSERT_EQ(rounds.size(), 3u);
  EXPECT_EQ(rounds[0]["session_id"], finished);
  // The leading space survives: a completion time that is not blank is returned as stored.
  EXPECT_EQ(rounds[0]["date"], " 2026-01-02 10:00:00");
  EXPECT_EQ(rounds[0]["status"], "completed");
  EXPECT_EQ(rounds[0]["scores"].size(), 1u);
  EXPECT_EQ(rounds[1]["session_id"], blank_completion);
  EXPECT_EQ(rounds[1]["date"], "2026-01-02 11:00:00");
  EXPECT_EQ(rounds[2]["session_id"], running);
  EXPECT_EQ(rounds[2]["session_number"], 3);
  EXPECT_EQ(rounds[2]["scores"].at(0)["score"], 5);
  // Only the unarchived scores count: (4 + 5) / 2 is 4.5, where the archived 1 would pull the mean
  // down to 10 / 3.
  EXPECT_EQ(entry["overall_rubric"]["technical"], 4.5);
}

TEST_F(CandidateComparisonTest, CandidatesComeByNameWithoutRegardToCaseThenId) {
  // The second role gets id 2, which the insert of Abe relies on. Abe would sort first if
  // candidates of other roles leaked into the reply.
  sql("INSERT INTO roles (title, seniority, jd_text, notes, question_bank_json, question_bank_cache_json) "
      "VALUES ('Designer', 'Mid', '', '', '[]', '[]')");
  const std::int64_t bea = add_candidate("bea");
  const std::int64_t amy = add_candidate("Amy");
  const std::int64_t second_amy = add_candidate("amy");
  sql("INSERT INTO candidates (role_id, name) VALUES (2, 'Abe')");

  const ipc::Json entries = comparison();
  ASSERT_EQ(entries.size(), 3u);
  // Amy and amy are equal without regard to case, so the lower id goes first.
  EXPECT_EQ(entries[0]["candidate_id"], amy);
  EXPECT_EQ(entries[1]["candidate_id"], second_amy);
  EXPECT_EQ(entries[2]["candidate_id"], bea);
}

TEST_F(CandidateComparisonTest, FilteredListIsTheFullListsActiveEntries) {
  add_candidate("Active");
  add_candidate("Just Uploaded", "status", "'Resume uploaded'");
  // The leading space and capital are deliberate: the reply must still say rejected.
  add_candidate("Rejected", "status", "' Rejected'");
  add_candidate("Hired", "status", "'hired'");
  add_candidate("Archived", "is_archived", "1");
  add_candidate("Deleted", "pipeline_stage", "'deleted'");
  const std::int64_t scored = add_candidate("Scored");
  // Gives one active entry a round and a score, so the comparison of the two lists covers more
  // than empty rubrics.
  add_score(add_round(scored, "-1 days"), "Leadership", 4);

  const ipc::Json all = comparison();
  std::vector<std::string> statuses;
  ipc::Json active = ipc::Json::array();
  for (const ipc::Json& entry : all) {
    statuses.push_back(entry["status"]);
    if (entry["status"] == "active") active.push_back(entry);
  }
  // Statuses follow the order of names: Active, Archived, Deleted, Hired, Just Uploaded, Rejected,
  // Scored. A deleted pipeline stage reads as archived, and an uploaded resume still counts as
  // active.
  EXPECT_EQ(statuses,
            (std::vector<std::string>{"active", "archived", "archived", "hired", "active", "rejected", "active"}));
  EXPECT_EQ(ok("get_candidates_for_comparison", role_arg()), active);
}

TEST_F(CandidateComparisonTest, AllDecidedRoleFiltersToNothing) {
  add_candidate("Rejected", "status", "'rejected'");
  add_candidate("Archived", "is_archived", "1");
  EXPECT_EQ(comparison().size(), 2u);
  // With no active candidate the reply is an empty array, not null or an error.
  EXPECT_EQ(ok("get_candidates_for_comparison", role_arg()), ipc::Json::array());
}

TEST_F(CandidateComparisonTest, ErrorsPassUnchangedThroughBothCommands) {
  for (const std::string command : {"get_candidate_comparison_data", "get_candidates_for_comparison"}) {
    EXPECT_EQ(fails(command, role_arg(9)), "Failed to fetch role 9: Query returned no rows") << command;
  }
  add_candidate("Dana");
  // Renaming the table makes the session query fail while roles and candidates can still be read.
  sql("ALTER TABLE sessions RENAME TO sessions_gone");
  for (const std::string command : {"get_candidate_comparison_data", "get_candidates_for_comparison"}) {
    // rfind with position 0 tests for a prefix; the text after it is left open.
    EXPECT_EQ(fails(command, role_arg()).rfind("Failed to lookup session: ", 0), 0u) << command;
  }
}

}  // namespace

/*
 * Exercises the two commands that read and write round summaries, get_previous_sessions_summary
 * and update_session_summary, through the fixture's ok and fails helpers. Tests seed rounds for
 * the fixture's candidate with open_round, send JSON arguments, and then check the reply or the
 * stored column. A digest has one heading line per completed round and the summary text below it.
 * The user set by act_as or become stays in force for later calls, so rounds and users are set up
 * before switching.
 */
#include "sessions/round_summary_commands.h"

#include <gtest/gtest.h>

#include "sessions/round_fixture.h"
#include "support/comma_decimal_locale.h"

namespace {

using RoundSummaryCommandsTest = testing_support::RoundFixture;

// exclude_member is raw JSON text that must bring its own leading comma, so a test can omit the
// member, send null or send a number. For candidate 7 and `,"excludeSessionId":null` the result is
// `{"candidateId":7,"excludeSessionId":null}`.
std::string digest_args(std::int64_t candidate_id, const std::string& exclude_member = "") {
  return R"({"candidateId":)" + std::to_string(candidate_id) + exclude_member + "}";
}

// Built through the JSON type rather than by joining strings, because summaries here contain line
// breaks that must be escaped.
std::string summary_args(std::int64_t session_id, const std::string& summary) {
  return ipc::Json{{"sessionId", session_id}, {"summary", summary}}.dump();
}

TEST_F(RoundSummaryCommandsTest, TheDigestLeavesOutTheExcludedRound) {
  const std::int64_t finished =
      open_round("completed_at, previous_session_summary", "'2025-01-01 10:00:00', 'Strong SQL'");
  open_round();  // open rounds never count
  const std::string round_one = "Round 1 \u00B7 unscored\nStrong SQL";

  EXPECT_EQ(ok("get_previous_sessions_summary", digest_args(candidate_id)), round_one);
  EXPECT_EQ(ok("get_previous_sessions_summary", digest_args(candidate_id, R"(,"excludeSessionId":null)")), round_one);
  EXPECT_EQ(ok("get_previous_sessions_summary",
               digest_args(candidate_id, R"(,"excludeSessionId":)" + std::to_string(finished))),
            "No previous completed sessions");
  // An unknown candidate gets the same text as one without completed rounds, not an error.
  EXPECT_EQ(ok("get_previous_sessions_summary", digest_args(404)), "No previous completed sessions");
}

TEST_F(RoundSummaryCommandsTest, TheDigestChecksNoPermission) {
  open_round("completed_at", "'2025-01-01 10:00:00'");
  // The same empty role is refused with a 403 by get_session_rubric_scores, so success here
  // belongs to this command alone.
  act_as("");
  EXPECT_EQ(ok("get_previous_sessions_summary", digest_args(candidate_id)), "Round 1 \u00B7 unscored");
}

class RoundSummaryUnderCommaDecimalLocaleTest : public testing_support::RoundFixture {
 protected:
  void SetUp() override {
    RoundFixture::SetUp();
    german_.enter();
  }

  testing_support::CommaDecimalLocale german_;
};

TEST_F(RoundSummaryUnderCommaDecimalLocaleTest, TheDigestWritesTheScoreWithAFullStop) {
  // 3.75 is rounded to one decimal and would read "3,8" if the number followed the locale.
  open_round("completed_at, final_scores_json, decision", R"('2025-01-01 10:00:00', '{"overall":3.75}', 'Yes')");
  EXPECT_EQ(ok("get_previous_sessions_summary", digest_args(candidate_id)), "Round 1 \u00B7 3.8/5 \u00B7 Yes");
}

struct SummaryCase {
  std::string sent;
  std::string stored;
  std::string digest;
};

TEST_F(RoundSummaryCommandsTest, AStoredSummaryIsTrimmedAndABlankOneFallsBack) {
  const SummaryCase cases[] = {
      {"  Calm under pressure \n", "Calm under pressure", "Round 1 \u00B7 unscored\nCalm under pressure"},
      {" \u00A0 ", "", "Round 1 \u00B7 unscored\nFrom the transcript"},
  };
  // Both cases run on this one round, in order. The first replaces 'Old summary'; the second
  // overwrites that with an empty text, and only then does the digest show the transcript summary.
  const std::int64_t id = open_round("completed_at, transcript_summary, previous_session_summary",
                                     "'2025-01-01 10:00:00', 'From the transcript', 'Old summary'");
  for (const SummaryCase& c : cases) {
    SCOPED_TRACE(c.sent);
    EXPECT_TRUE(ok("update_session_summary", summary_args(id, c.sent)).is_null());
    EXPECT_EQ(round(id, "previous_session_summary")[0], c.stored);
    EXPECT_EQ(ok("get_previous_sessions_summary", digest_args(candidate_id)), c.digest);
  }
}

TEST_F(RoundSummaryCommandsTest, StoringASummaryLeavesTheCandidatesHistoryAlone) {
  const std::int64_t id = open_round();
  const std::string history = column("session_history_json", candidate_id);
  ok("update_session_summary", summary_args(id, "Summary"));
  EXPECT_EQ(column("session_history_json", candidate_id), history);
}

TEST_F(RoundSummaryCommandsTest, OnlyTheRoundsInterviewerOrAnAdministratorMayStoreASummary) {
  EXPECT_EQ(fails("update_session_summary", summary_args(404, "x")), "Session 404 not found");

  const std::int64_t interviewer = add_user("Ivo", "interviewer");
  const std::int64_t own = open_round("interviewer_id", std::to_string(interviewer));
  // Adding 100 gives the round an interviewer id different from the acting user's.
  const std::int64_t others = open_round("interviewer_id", std::to_string(interviewer + 100));
  become(interviewer);
  EXPECT_EQ(fails("update_session_summary", summary_args(others, "x")),
            "403 Forbidden: only the session interviewer or admin may edit this report");
  EXPECT_EQ(round(others, "previous_session_summary")[0], "");
  ok("update_session_summary", summary_args(own, "x"));
  EXPECT_EQ(round(own, "previous_session_summary")[0], "x");
}

}  // namespace

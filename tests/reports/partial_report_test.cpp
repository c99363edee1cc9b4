// The partial report of an interview that stopped early, through the
// dispatcher, against the database on a temporary file and a fake AI service.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <regex>

#include "reports/report_fixture.h"

namespace {

using testing::HasSubstr;
using testing::StartsWith;
using testing_support::chat_reply;

// The text the command puts in when the reply has no summary or one that is not a string. A
// summary that is text but blank does not get it; it is trimmed and stays empty.
constexpr const char* kDefaultSummary = "Partial interview \u2014 resume later for a full report.";
const std::string kPlainReply =
    R"({"technical_skills": 4, "communication": 3, "culture_fit": 5, "summary": "Good start."})";

class PartialReportTest : public testing_support::ReportFixture {};

// One model reply and the exact text the command answers with. The comparison is on the whole
// string, so member order and the lack of spaces count as much as the values.
struct PartialCase {
  std::string name;
  std::string reply;
  std::string expected;  // the command's reply
};

TEST_F(PartialReportTest, ScoresAreTopLevelIntegersAndTheSummaryHasADefault) {
  // Scores are clamped to 1 to 5 only when they are whole numbers: 7 becomes 5 and 0 becomes 1.
  // Anything else falls back to 3, and that includes 4.0, which JSON parses as a floating-point
  // number, as well as "4" in quotes, an object and a missing member.
  const std::vector<PartialCase> cases = {
      {"clamped and missing", R"({"technical_skills": 7, "communication": 0, "summary": " S "})",
       R"({"technical_skills":5,"communication":1,"culture_fit":3,"summary":"S","partial":true})"},
      {"a fraction, a string and an object score 3",
       R"({"technical_skills": 4.0, "communication": "4", "culture_fit": {"score": 4}, "summary": "S"})",
       R"({"technical_skills":3,"communication":3,"culture_fit":3,"summary":"S","partial":true})"},
      {"no summary", R"({"technical_skills": 2, "communication": 2, "culture_fit": 2})",
       R"({"technical_skills":2,"communication":2,"culture_fit":2,"summary":")" + std::string(kDefaultSummary) +
           R"(","partial":true})"},
      {"a summary that is no text", R"({"summary": 5})",
       R"({"technical_skills":3,"communication":3,"culture_fit":3,"summary":")" + std::string(kDefaultSummary) +
           R"(","partial":true})"},
      {"a blank summary stays empty", R"({"summary": "  "})",
       R"({"technical_skills":3,"communication":3,"culture_fit":3,"summary":"","partial":true})"},
      {"a fenced reply", "```json\n{\"technical_skills\": 1, \"summary\": \"F\"}\n```",
       R"({"technical_skills":1,"communication":3,"culture_fit":3,"summary":"F","partial":true})"},
  };
  // The cases share one round, so each pass after the first overwrites the partial report stored
  // by the pass before it. That works because a stored partial report may be replaced.
  for (const PartialCase& c : cases) {
    const std::string reply = partial(c.reply).reply;
    EXPECT_EQ(reply, c.expected) << c.name;
    // The stored text has its members in another order and carries an extra ended_at, so the two
    // texts cannot be compared directly. Both are parsed and compared member by member.
    const nlohmann::json stored = nlohmann::json::parse(session_column("report_json"));
    const nlohmann::json answered = nlohmann::json::parse(reply);
    EXPECT_EQ(stored["summary"], answered["summary"]) << c.name;
    EXPECT_EQ(stored["technical_skills"], answered["technical_skills"]) << c.name;
  }
}

TEST_F(PartialReportTest, TheStoredObjectIsCompactAndTouchesNothingElse) {
  // Snapshots of the round and the candidate taken before the command runs. The same column lists
  // are read again at the end, and must stay identical for the comparison to mean anything.
  const std::vector<std::string> before =
      round(session_id, "transcript_json, status, decision, completed_at, final_scores_json");
  const std::string candidate_before = column("pipeline_stage || '|' || total_sessions_count");

  ASSERT_EQ(partial(R"({"technical_skills": 4, "communication": 3, "culture_fit": 5, "summary": "Says \"hi\"."})",
                    "Q: Why Go?")
                .reply,
            R"({"technical_skills":4,"communication":3,"culture_fit":5,"summary":"Says \"hi\".","partial":true})");
  // The raw string needs the delimiter x because the pattern itself contains a closing parenthesis
  // followed by a quote, which would end a plain raw string. Stored members are in alphabetical
  // order, unlike those of the reply, and ended_at is a string of digits.
  const std::regex stored(R"x(\{"communication":3,"culture_fit":5,"ended_at":"(\d+)","partial":true,)x"
                          R"("summary":"Says \\"hi\\"\.","technical_skills":4\})");
  std::smatch ended_at;
  // Kept in a named variable because the match results point into this string and are read further
  // down.
  const std::string report_json = session_column("report_json");
  // A full match, not a search: an extra member or any whitespace between members makes it fail.
  ASSERT_TRUE(std::regex_match(report_json, ended_at, stored)) << report_json;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
  // ended_at counts seconds since the Unix epoch. The margin of 60 allows for the time between the
  // save and this reading of the clock.
  EXPECT_NEAR(std::stoll(ended_at[1]), seconds, 60);

  EXPECT_EQ(round(session_id, "transcript_json, status, decision, completed_at, final_scores_json"), before);
  EXPECT_EQ(column("pipeline_stage || '|' || total_sessions_count"), candidate_before);
}

TEST_F(PartialReportTest, ThePromptEndsWithTheJobDescription) {
  // Three questions with different statuses: the asked one and the custom one each get their own
  // section in the prompt, while the ignored one, "x", must not appear at all.
  sql("UPDATE sessions SET interviewer_type = 'recruiter', questions_asked_json = '"
      R"([{"text":"Why Go?","status":"asked"},{"text":"Pets?","status":"custom"},{"text":"x","status":"ignored"}])"
      "' WHERE id = " +
      std::to_string(session_id));
  // The transcript is padded on purpose; the expected prompt holds it without the leading spaces
  // and with a single line break before the job description.
  const Outcome outcome = partial(kPlainReply, "  Q: Why Go?\nA: Speed.\n");
  EXPECT_EQ(prompt(),
            "Based on this partial interview for role Engineer, score the candidate 1-5 on: Technical Skills, "
            "Communication, Culture Fit. Give brief rationale.\n"
            "Interviewer type: recruiter. Tailor emphasis to this responsibility.\n"
            "Questions asked:\n- Why Go?\n"
            "Custom questions:\n- Pets?\n"
            "Transcript:\nQ: Why Go?\nA: Speed.\n"
            "Job Description:\nBuild APIs\n"
            "Return ONLY JSON:\n"
            R"({"technical_skills":1,"communication":1,"culture_fit":1,"summary":"one sentence"})");
  const nlohmann::json request = sent(0);
  EXPECT_EQ(request["temperature"], 0.35);
  EXPECT_EQ(request["messages"][0]["content"],
            "You score partial interviews. Return only valid JSON with integer scores 1-5.");
  EXPECT_THAT(outcome.printed, HasSubstr("GROQ: generate_partial_report\n"));
}

TEST_F(PartialReportTest, ABlankTranscriptSaysSoAndTheStoredOneStays) {
  // The stored transcript is given content first, so that overwriting it with the blank one from
  // the request would show.
  sql(R"(UPDATE sessions SET transcript_json = '["Q: Hi"]' WHERE id = )" + std::to_string(session_id));
  partial(kPlainReply, " \n ");
  // The match runs from the line break before the transcript heading to the job description, so
  // nothing but the placeholder can stand between them.
  EXPECT_THAT(prompt(), HasSubstr("\nTranscript:\n(no transcript)\nJob Description:\n"));
  EXPECT_EQ(session_column("transcript_json"), R"(["Q: Hi"])");
}

TEST_F(PartialReportTest, OnlyAnEmptyOrPartialReportIsReplaced) {
  const std::string full_report = R"({"decision":"Yes","final_scores":{},"partial":false,"report_id":1})";
  struct StoredCase {
    std::string before;
    bool replaced;
  };
  // Upper-case TRUE is not valid JSON, yet that row counts as partial, so the check has to accept
  // more than a strict parse would. Whitespace alone counts as empty.
  const std::vector<StoredCase> cases = {
      {"", true},
      {"  ", true},
      {R"({"partial":true,"scores":[4]})", true},
      {R"({"PARTIAL":TRUE})", true},
      {full_report, false},
  };
  for (const StoredCase& c : cases) {
    sql("UPDATE sessions SET report_json = '" + c.before + "' WHERE id = " + std::to_string(session_id));
    // Puts the round's context in the cache, so that finding none after the command shows it was
    // dropped.
    context(session_id);
    // The answer is the same whether or not the report is stored: a kept full report is not
    // signalled to the caller. Here summary comes before partial, while the stored text below has
    // them the other way round.
    EXPECT_THAT(partial(kPlainReply).reply, HasSubstr(R"("summary":"Good start.","partial":true)")) << c.before;
    if (c.replaced) {
      EXPECT_THAT(session_column("report_json"), HasSubstr(R"("partial":true,"summary":"Good start.")")) << c.before;
    } else {
      EXPECT_EQ(session_column("report_json"), c.before);
    }
    // Holds for the kept full report too, so the cached context goes even when the stored report
    // does not change.
    EXPECT_FALSE(cache->find(session_id)) << c.before;
  }
}

TEST_F(PartialReportTest, AReplyWithoutJsonStoresNothing) {
  // Cached first, because the last check expects the entry to survive a reply that cannot be read.
  context(session_id);
  EXPECT_THAT(partial("Sorry, no scores.").reply, StartsWith("Invalid report JSON: "));
  EXPECT_EQ(session_column("report_json"), "");
  EXPECT_TRUE(cache->find(session_id));
}

TEST_F(PartialReportTest, AFailedSaveIsAnErrorAndKeepsTheCachedContext) {
  struct SaveCase {
    std::string name;
    std::string during_request;  // SQL run while the service is working
    std::string error;
  };
  // The deletion has to come last, since each pass needs the round at its start. The trigger from
  // the first case is still there in the second, but it fires per updated row and so cannot fire
  // for a deleted one.
  const std::vector<SaveCase> cases = {
      {"the update refused",
       "CREATE TRIGGER refuse_report BEFORE UPDATE OF report_json ON sessions "
       "BEGIN SELECT RAISE(ABORT, 'report refused'); END",
       "Failed to save partial report: report refused"},
      {"the round deleted", "DELETE FROM sessions WHERE id = " + std::to_string(session_id),
       "Session " + std::to_string(session_id) + " not found"},
  };
  for (const SaveCase& c : cases) {
    context(session_id);
    // The fake's request count grows over the passes, so the wait below is for one more than this
    // number.
    const std::size_t asked = fake.requests().size();
    fake.answer(chat_reply(kPlainReply));
    // Holding the answer keeps the command waiting inside its request. The SQL then runs after the
    // request was received and before the save, which is the only moment at which these failures
    // can be staged.
    fake.hold_answers();
    auto pending = in_background("generate_partial_report", partial_args(session_id, "Q"));
    wait_for_requests(asked + 1);
    sql(c.during_request);
    fake.release_answers();
    EXPECT_EQ(testing_support::error_text(pending.get()), c.error) << c.name;
    EXPECT_TRUE(cache->find(session_id)) << c.name;
  }
}

}  // namespace

// The summary of a round for the next interviewer, through the dispatcher,
// against the database on a temporary file and a fake AI service.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "reports/report_fixture.h"

namespace {

using testing::StartsWith;
using testing_support::chat_reply;
using testing_support::ScriptedAnswer;

// Runs the generate_session_summary command against scripted AI replies and checks its answer, the
// previous_session_summary column and the request the fake service received. Both summary()
// helpers script the reply first and then make the call, because the command asks for it while it
// runs. The tests follow a round from stored bullets to the candidate's refreshed history, then
// cover unusable replies, the exact prompt, callers refused before a request goes out, and a
// refresh that fails once the summary is saved.
class SessionSummaryTest : public testing_support::ReportFixture {
 protected:
  Outcome summary(const ScriptedAnswer& answer, const std::string& id_text) {
    fake.answer(answer);
    return call("generate_session_summary", text_id_arg(id_text));
  }
  Outcome summary(const std::string& content) { return summary(chat_reply(content), id_text(session_id)); }
};

TEST_F(SessionSummaryTest, TheFirstFiveBulletsAreStoredAndTheHistoryRefreshed) {
  // Clearing the candidate's history first means that the count of 1 checked below can only come
  // from the refresh made by this command.
  sql("UPDATE candidates SET total_sessions_count = 0, latest_session_id = NULL, session_history_json = '[]'");
  const Outcome outcome = summary(R"({"bullets": [" Covered Go ", "b", "c", "d", "e", "f", "g"]})");

  // Seven bullets come back and five are kept, so f and g are gone, and " Covered Go " has lost
  // its outer spaces.
  const std::string expected = "\u2022 Covered Go\n\u2022 b\n\u2022 c\n\u2022 d\n\u2022 e";
  EXPECT_EQ(outcome.reply, nlohmann::json(expected).dump());
  EXPECT_EQ(session_column("previous_session_summary"), expected);
  EXPECT_EQ(column("total_sessions_count", candidate_id), "1");
  EXPECT_EQ(outcome.printed, "GROQ: generate_session_summary for session " + id_text(session_id) + "\n");
}

TEST_F(SessionSummaryTest, AReplyWithoutUsableBulletsStoresNothing) {
  // Any stray write in the cases below would replace this text, which is checked once after all of
  // them.
  sql("UPDATE sessions SET previous_session_summary = 'Written by hand'");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"bullets": ["  ", "", 3, null, {"a": "b"}]})", "Session summary did not contain any bullets"},
      {R"({"bullets": []})", "Session summary did not contain any bullets"},
      {R"({"bullets": "Covered Go"})", "Session summary did not contain any bullets"},
      {R"({"summary": ["Covered Go"]})", "Session summary did not contain any bullets"},
      {R"(["Covered Go"])", "Session summary did not contain any bullets"},
      {"Covered Go, then SQL.", "Invalid session summary JSON: "},
  };
  // Only the start is compared, since the JSON parser's own message follows the last prefix. Items
  // that are not strings, such as 3 or null, count as no bullet and do not fail the reply
  // differently.
  for (const auto& [reply, error] : cases) {
    EXPECT_THAT(summary(reply).reply, StartsWith(error)) << reply;
  }
  EXPECT_EQ(summary(ScriptedAnswer{503, R"({"message":"Service down"})"}, id_text(session_id)).reply,
            "Service down");
  EXPECT_EQ(session_column("previous_session_summary"), "Written by hand");
}

TEST_F(SessionSummaryTest, TheStoredColumnsGoIntoThePromptAsTheyAre) {
  // The uneven spaces in the transcript would be lost if the column were parsed and written out
  // again, so finding them in the prompt shows that the text went in untouched.
  sql(R"(UPDATE sessions SET transcript_json = '[ "Q: Why Go?",  "A: Speed." ]', final_scores_json = '{}',)"
      R"( questions_asked_json = '[{"text":"Why Go?","status":"skipped"}]')");
  summary(R"(```json
{"bullets": ["Covered Go"]}
```)");

  const nlohmann::json sent = this->sent(0);
  EXPECT_EQ(sent["temperature"], 0.35);
  EXPECT_EQ(sent["messages"][0],
            nlohmann::json({{"role", "system"},
                  {"content", "You summarize completed interviews for the next interviewer. Return only valid JSON."}}));
  EXPECT_EQ(prompt(),
            "Summarize this interview session in 3-5 bullets: what was covered, key candidate claims, red flags, "
            "strong signals. Be concise.\n"
            "\n"
            "Full transcript:\n"
            R"([ "Q: Why Go?",  "A: Speed." ])"
            "\n\n"
            "Scores:\n"
            "{}\n"
            "\n"
            "Asked questions:\n"
            R"([{"text":"Why Go?","status":"skipped"}])"
            "\n\n"
            R"(Return ONLY JSON: {"bullets":["what was covered","key claim or signal"]})");
  EXPECT_EQ(session_column("previous_session_summary"), "\u2022 Covered Go");
}

TEST_F(SessionSummaryTest, OnlyTheRoundsInterviewerOrAnAdministratorIsAsked) {
  act_as("interviewer");
  EXPECT_THAT(summary(chat_reply(R"({"bullets": ["b"]})"), id_text(session_id)).reply, StartsWith("403 Forbidden: "));
  // The caller is still the interviewer here, so this answer also shows that the id is checked
  // before access is.
  EXPECT_EQ(summary(chat_reply(R"({"bullets": ["b"]})"), "round 1").reply, "Invalid session_id: round 1");
  EXPECT_TRUE(fake.requests().empty());
}

TEST_F(SessionSummaryTest, AFailedRefreshKeepsTheStoredSummary) {
  // The trigger aborts only updates of the history column, so the summary's own write succeeds and
  // the later refresh fails. The summary would vanish if both were rolled back together.
  sql("CREATE TRIGGER refuse_history BEFORE UPDATE OF session_history_json ON candidates "
      "BEGIN SELECT RAISE(ABORT, 'history is read-only'); END");
  const Outcome outcome = summary(R"({"bullets": ["Covered Go"]})");
  EXPECT_THAT(outcome.reply, testing::HasSubstr("history is read-only"));
  EXPECT_EQ(session_column("previous_session_summary"), "\u2022 Covered Go");
}

}  // namespace

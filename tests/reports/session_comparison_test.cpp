// The comparison of a candidate's rounds through the dispatcher, against the
// database on a temporary file and a fake AI service.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "reports/report_fixture.h"

namespace {

using testing_support::chat_reply;
using testing_support::ScriptedAnswer;

class SessionComparisonTest : public testing_support::ReportFixture {
 protected:
  // The ids are inserted as they stand, so the argument must already be JSON array text.
  Outcome compare(const std::string& ids) { return call("compare_interview_sessions", R"({"sessionIds":)" + ids + "}"); }

  // The ids as a JSON array.
  std::string ids(std::initializer_list<std::int64_t> list) {
    std::string text = "[";
    // The text is longer than the opening bracket once an id has been added, so every id but the
    // first gets a comma: 1 and 2 give [1,2], and an empty list gives [].
    for (std::int64_t id : list) text.append(text.size() > 1 ? "," : "").append(std::to_string(id));
    return text.append("]");
  }
  std::string ids(std::int64_t first, std::int64_t second) { return ids({first, second}); }
};

TEST_F(SessionComparisonTest, RequestsThatCannotBeComparedNeverReachTheService) {
  const std::int64_t second = open_round("session_number", "2");
  const std::int64_t other_candidate = insert_session(insert_candidate(), "role_id", "1");
  struct Case {
    std::string acting;  // "" leaves no active user from then on
    std::string ids;
    std::string error;
  };
  // The rows also fix which error wins. The missing 999 is reported before the mismatch of
  // candidates, and too few ids are reported before the missing user. Rows without a user come
  // last because that state carries over.
  const std::vector<Case> cases = {
      {"admin", ids(session_id, 999), "Failed to fetch session 999: Query returned no rows"},
      {"admin", "[999," + std::to_string(other_candidate) + "]", "Failed to fetch session 999: Query returned no rows"},
      {"admin", ids(second, other_candidate), "Sessions must belong to the same candidate"},
      {"", ids(session_id, second), "403 Forbidden: complete user setup first"},
      {"", "[]", "Select at least two sessions"},
      {"", ids({session_id}), "Select at least two sessions"},
  };
  for (const Case& c : cases) {
    act_as(c.acting);
    EXPECT_EQ(compare(c.ids).reply, c.error) << c.ids;
  }
  // Checked once after the loop, which covers all the rows.
  EXPECT_TRUE(fake.requests().empty());
}

TEST_F(SessionComparisonTest, EveryRoundGivenIsComparedFromItsSummariesAndScores) {
  // There is no WHERE, so this changes every round in the table and must run before the second one
  // is opened. Being archived does not leave a round out, and the "secret" transcript must not
  // show up in the prompt.
  sql(R"(UPDATE sessions SET decision = 'Yes', interviewer_type = 'interviewer', session_type = 'screening',)"
      R"( ai_summary_text = ' Ships ', transcript_summary = '• Explained GC', final_scores_json = '{"overall":4,"b":[1]}',)"
      R"( archived_at = '2025-02-01 00:00:00', status = 'archived', transcript_json = '["Q: secret"]')");
  // Scores that cannot be parsed are sent as null instead of failing the comparison.
  const std::int64_t open = open_round("session_number, final_scores_json", "2, 'not json'");
  fake.answer(chat_reply("Steady."));

  // The first id is given twice, and its entry appears twice in the prompt, in the order of the
  // request.
  EXPECT_EQ(compare(ids({session_id, open, session_id}))
                .reply,
            nlohmann::json("Steady.").dump());
  // The nested lines carry the indentation they have inside the outer array. Score members come
  // out sorted, "b" before "overall", though they were stored the other way round, and the summary
  // keeps its outer spaces.
  const std::string archived_entry = R"({
    "decision": "Yes",
    "interviewer_type": "interviewer",
    "scores": {
      "b": [
        1
      ],
      "overall": 4
    },
    "session_number": 1,
    "session_type": "screening",
    "summary": " Ships ",
    "transcript_summary": "• Explained GC"
  })";
  EXPECT_EQ(prompt(), "Compare these interview sessions for the same candidate:\n[\n  " + archived_entry + R"(,
  {
    "decision": "",
    "interviewer_type": "interviewer",
    "scores": null,
    "session_number": 2,
    "session_type": "screening",
    "summary": "",
    "transcript_summary": ""
  },
  )" + archived_entry + "\n]\nReturn a concise two-sentence insight covering score trend, consistency, and "
                        "concrete growth areas. Do not invent evidence.");
  // The call needs this-> because the new variable has the same name as the method and already
  // hides it in its own initializer.
  const nlohmann::json sent = this->sent(0);
  EXPECT_EQ(sent["temperature"], 0.35);
  EXPECT_EQ(sent["messages"][0]["content"],
            "You compare interview evidence across sessions. Be concise and evidence-based.");
}

TEST_F(SessionComparisonTest, TheInsightIsTakenOutOfAJsonObjectReply) {
  const std::int64_t second = open_round("session_number", "2");
  // Blank or non-text members are skipped, so comparison is used when summary is blank and insight
  // is a number. With none of the known names present, the first usable text in written order
  // wins, hence "zeta" over "alpha". If nothing fits, or the reply is an array or plain text, the
  // whole reply is returned trimmed.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"insight": "  Scores rose.  ", "summary": "S"})", "Scores rose."},
      {R"({"summary": " ", "insight": 4, "comparison": "\nSteadier.\n"})", "Steadier."},
      {R"({"trend": 3, "zeta": " Written first. ", "alpha": "Sorted first."})", "Written first."},
      {R"( {"trend": 3, "rounds": ["a"], "note": "  "} )", R"({"trend": 3, "rounds": ["a"], "note": "  "})"},
      {"\n  Scores rose from 3 to 4.\nGrow SQL.  \n", "Scores rose from 3 to 4.\nGrow SQL."},
      {R"( ["Scores rose."] )", R"(["Scores rose."])"},
  };
  for (const auto& [reply, insight] : cases) {
    fake.answer(chat_reply(reply));
    EXPECT_EQ(compare(ids(session_id, second)).reply, nlohmann::json(insight).dump()) << reply;
  }
  // A service error comes back as its bare message, whereas an insight is returned as a quoted
  // JSON string.
  fake.answer(ScriptedAnswer{503, R"({"message":"Service down"})"});
  EXPECT_EQ(compare(ids(session_id, second)).reply, "Service down");
}

}  // namespace

/*
 * Checks which questions from a candidate's earlier rounds reach the current one, and that one
 * unreadable log does not spoil the rest. Rounds are written straight into the sessions table,
 * then the loader runs on the current session id. Its whole result is compared as JSON text, so
 * order and empty fields count too.
 */
#include "suggestions/previous_round_questions.h"

#include <gtest/gtest.h>

#include "json/json.h"
#include "suggestions/suggestion_fixture.h"
#include "support/captured_output.h"

namespace {

using PreviousRoundQuestionsTest = testing_support::SuggestionFixture;

std::string entry(const std::string& text, const std::string& status) {
  return R"({"text":")" + text + R"(","status":")" + status + R"("})";
}

TEST_F(PreviousRoundQuestionsTest, EarlierRoundsGiveEachAskedQuestionOnce) {
  const auto round = [&](std::int64_t candidate, int number, const std::string& log) {
    return insert_session(candidate, "session_number, questions_asked_json",
                          std::to_string(number) + ", '" + log + "'");
  };
  round(candidate_id, 1,
        "[" + entry("What\\u2019s your C++ experience?", "asked") + "," + entry("Explain RAII", "suggested") + "," +
            entry("Why Go?", "ignored") + "," + entry("Tell me about Kafka", "skipped") + "," +
            entry("How do you test?", "custom") + "," + entry("Why Go?", "Asked") + "]");
  // A log that does not parse costs its own entries and one warning; the round after it must still
  // be read.
  const std::int64_t unreadable = round(candidate_id, 2, "not json");
  // The first text equals one from round 1 once case, spacing and punctuation are ignored, so the
  // older wording stays. Punctuation alone, as in !!!, gives no entry although it was asked.
  round(candidate_id, 2,
        "[" + entry("  whats your c++   EXPERIENCE", "custom") + "," + entry("!!!", "asked") + "," +
            entry("Describe an outage", "asked") + "]");
  const std::int64_t current = round(candidate_id, 3, "[" + entry("Current question", "asked") + "]");
  round(candidate_id, 4, "[" + entry("A later round", "asked") + "]");
  round(insert_candidate(), 1, "[" + entry("Another candidate", "asked") + "]");

  testing_support::CapturedOutput captured(stderr);
  const auto questions = suggestions::load_previous_session_questions(connection(), current);
  const std::string warned = captured.text();
  ASSERT_TRUE(questions) << questions.error();
  EXPECT_EQ(json::to_text(*questions),
            "[{\"text\":\"What\u2019s your C++ experience?\",\"status\":\"asked\",\"at\":\"\",\"rationale\":\"\","
            R"("category":""},)"
            R"({"text":"How do you test?","status":"custom","at":"","rationale":"","category":""},)"
            R"({"text":"Describe an outage","status":"asked","at":"","rationale":"","category":""}])");
  EXPECT_EQ(warned.rfind("SUGGEST: Ignoring invalid questions_asked_json for previous session " +
                             std::to_string(unreadable) + ": ",
                         0),
            0u)
      << warned;
  EXPECT_EQ(warned.back(), '\n');
}

TEST_F(PreviousRoundQuestionsTest, AnUnknownRoundIsAnError) {
  const auto questions = suggestions::load_previous_session_questions(connection(), 404);
  ASSERT_FALSE(questions);
  EXPECT_EQ(questions.error(), "Failed to load current session for deduplication: Query returned no rows");
}

}  // namespace

/*
 * Checks how a model's reply text becomes a suggestion record, or an error when it holds no usable
 * question. Each table row goes through parse_suggestion_json, and the outcome is flattened to one
 * string and compared whole. A reply with no JSON in it has a test of its own, which checks only
 * how the error starts and that more text follows.
 */
#include "suggestions/suggestion_reply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/json.h"

namespace suggestions {
namespace {

// One expected string serves both outcomes, so a row that should parse but fails shows its error
// text in the mismatch.
struct SuggestionReplyCase {
  std::string name;
  std::string reply;
  std::string expected;  // the record as JSON, or the error text
};

// Records are compared as text, so member order and forms such as 0.0 count. A member of the wrong
// type acts as a missing one: category 7 gives gap_probe. A missing focus area copies the topic
// the reply itself gave, "Go choice"; with no topic it becomes "Uncovered competency", not the
// filled-in "Discussing: follow-up". A focus area of two blanks is trimmed to empty and gets no
// default.
const std::vector<SuggestionReplyCase> kReplyCases = {
    {"texts are trimmed, traits are not, and only text traits are taken",
     R"({"question":"  Why Go?\n","rationale":" No stack reasons ","category":" deep_dive ",)"
     R"("current_topic":" Go ","difficulty":" Hard ","follow_up_style":" Probe ","focus_area":" Backend ",)"
     R"("expected_answer_traits":[" owns trade-offs ",3,null,"names costs"],"pacing_note":" Slow down "})",
     R"({"question":"Why Go?","rationale":"No stack reasons","category":"deep_dive","current_topic":"Go",)"
     R"("exhausted":false,"difficulty":"Hard","follow_up_style":"Probe","focus_area":"Backend",)"
     R"("expected_answer_traits":[" owns trade-offs ","names costs"],"phase":"","minutes_elapsed":0.0,)"
     R"("minutes_remaining":0.0,"target_duration_minutes":0.0,"pacing_note":"Slow down"})"},
    {"missing members take their defaults; the topic stands in for the focus area",
     R"({"question":"Why Go?","current_topic":" Go choice ","category":7,"expected_answer_traits":"owns"})",
     R"({"question":"Why Go?","rationale":"","category":"gap_probe","current_topic":"Go choice",)"
     R"("exhausted":false,"difficulty":"Role-matched","follow_up_style":"Probe based on evidence",)"
     R"("focus_area":"Go choice","expected_answer_traits":[],"phase":"","minutes_elapsed":0.0,)"
     R"("minutes_remaining":0.0,"target_duration_minutes":0.0,"pacing_note":""})"},
    {"without a topic either the focus area is the uncovered competency",
     "Sure! ```json\n{\"question\":\"Why Go?\"}\n```",
     R"({"question":"Why Go?","rationale":"","category":"gap_probe","current_topic":"Discussing: follow-up",)"
     R"("exhausted":false,"difficulty":"Role-matched","follow_up_style":"Probe based on evidence",)"
     R"("focus_area":"Uncovered competency","expected_answer_traits":[],"phase":"","minutes_elapsed":0.0,)"
     R"("minutes_remaining":0.0,"target_duration_minutes":0.0,"pacing_note":""})"},
    {"a blank focus area stays blank", R"({"question":"Why Go?","focus_area":"  ","current_topic":"Go"})",
     R"({"question":"Why Go?","rationale":"","category":"gap_probe","current_topic":"Go",)"
     R"("exhausted":false,"difficulty":"Role-matched","follow_up_style":"Probe based on evidence",)"
     R"("focus_area":"","expected_answer_traits":[],"phase":"","minutes_elapsed":0.0,)"
     R"("minutes_remaining":0.0,"target_duration_minutes":0.0,"pacing_note":""})"},
    {"a blank question", R"({"question":" \n "})", "Suggestion JSON missing question"},
    {"a question that is not text", R"({"question":["Why Go?"]})", "Suggestion JSON missing question"},
    {"JSON that is not an object", R"(["Why Go?"])", "Suggestion JSON missing question"},
};

TEST(SuggestionReply, FieldsTakeTheModelsTextsOrTheirDefaults) {
  for (const SuggestionReplyCase& c : kReplyCases) {
    SCOPED_TRACE(c.name);
    const Result<SuggestionResult> parsed = parse_suggestion_json(c.reply);
    EXPECT_EQ(parsed ? json::to_text(*parsed) : parsed.error(), c.expected);
  }
}

TEST(SuggestionReply, AReplyWithoutJsonNamesTheReadersComplaint) {
  const Result<SuggestionResult> parsed = parse_suggestion_json("I would ask about Go.");
  // Stops the test if the reply parsed, because a result that holds a record has no error to read
  // below.
  ASSERT_FALSE(parsed);
  // A backward search from position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(parsed.error().rfind("Invalid suggestion JSON: ", 0), 0u) << parsed.error();
  EXPECT_GT(parsed.error().size(), std::string("Invalid suggestion JSON: ").size());
}

}  // namespace
}  // namespace suggestions

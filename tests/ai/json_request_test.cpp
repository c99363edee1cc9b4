/*
 * Checks how one JSON value is dug out of a model's free-form reply. Each table row pairs a reply
 * with the compact text of its value, or with nullptr, and the single test body runs the extractor
 * on the reply and compares either the value or the error.
 */
#include "ai/json_request.h"

#include <gtest/gtest.h>

#include "json/json.h"

namespace {

struct ExtractCase {
  const char* reply;
  const char* value;  // compact JSON, or nullptr when nothing parses
};

// Quoting and escaping keep newlines and empty replies readable in a failure message.
void PrintTo(const ExtractCase& c, std::ostream* out) { *out << ::testing::PrintToString(std::string(c.reply)); }

class ExtractJsonPayloadTest : public ::testing::TestWithParam<ExtractCase> {};

TEST_P(ExtractJsonPayloadTest, FindsTheJsonInAModelReply) {
  Result<nlohmann::json> value = ai::extract_json_payload(GetParam().reply);
  if (GetParam().value) {
    ASSERT_TRUE(value) << value.error();
    // Writing the value back compactly makes the comparison independent of the spacing in the
    // reply.
    EXPECT_EQ(json::to_text(*value), GetParam().value);
  } else {
    ASSERT_FALSE(value);
    // One error text covers blank replies, trailing prose and a fence tagged Json alike.
    EXPECT_EQ(value.error(), "Could not parse JSON from model response");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExtractJsonPayloadTest,
    ::testing::Values(
        ExtractCase{" \n {\"a\":1}\n\t ", R"({"a":1})"},
        ExtractCase{"\u00a0{\"a\":1}\u3000", R"({"a":1})"},
        ExtractCase{"```json\n{\"a\":1}\n```", R"({"a":1})"},
        ExtractCase{"```JSON\n[1,2]\n```", "[1,2]"},
        ExtractCase{"```\n{\"a\":1}\n```", R"({"a":1})"},
        ExtractCase{"Here you go:\n```json\n{\"a\":1}\n```\nAnything else?", R"({"a":1})"},
        ExtractCase{"```Json\n{\"a\":1}\n```", nullptr},
        ExtractCase{"```json\n{\"a\":1}", R"({"a":1})"},  // no closing fence: from the first brace
        ExtractCase{"Here: {\"a\":[1,2]}", R"({"a":[1,2]})"},
        ExtractCase{"Here: {\"a\":1} Hope this helps.", nullptr},
        ExtractCase{"Note [draft]: {\"a\":1}", nullptr},
        ExtractCase{"\"just text\"", "\"just text\""},
        ExtractCase{"42", "42"},
        ExtractCase{"true", "true"},
        ExtractCase{"", nullptr},
        ExtractCase{" \n ", nullptr}));

}  // namespace

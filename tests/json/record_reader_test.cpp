/*
 * Reads Sample records from JSON text and from already parsed values, and compares either the
 * record written back or the exact error text. Both tables share one row type; the text table's
 * errors end in a line and column, while the value table's have none, as a parsed value no longer
 * knows its place in a text. The closing tests pin the nesting bound for both routes.
 */
#include <gtest/gtest.h>

#include <string>

#include "json/json.h"
#include "sample_record.h"

namespace {

using testing_support::Sample;

// One row serves for success and failure alike, so an expected text that starts with a brace means
// the read must succeed.
struct RecordReadCase {
  const char* text;
  const char* expected;  // the record written back compactly, or the error text
};

void PrintTo(const RecordReadCase& c, std::ostream* out) { *out << c.text; }

class RecordFromTextTest : public ::testing::TestWithParam<RecordReadCase> {};

TEST_P(RecordFromTextTest, ReadsOrNamesTheFault) {
  const Result<Sample> read = json::from_text<Sample>(GetParam().text);
  // Writing the record back shows all five fields in declaration order, so one comparison also
  // covers the defaults: a bare name comes back with count 7, note null, no items and ratio 0.0.
  EXPECT_EQ(read ? json::to_text(*read) : read.error(), GetParam().expected);
}

// For a value of the wrong type the column is that of its last character: in
// {"name":"a","count":null} null fills columns 21 to 24, hence 24. The value 3.4028235677973366e38
// lies halfway between the largest float and 2^128 and would round to infinity, while the next
// double below rounds down to the largest float. In the array form ["a"] fails at position 2, the
// note: count has a default, but a note that may be absent from an object must be present here, if
// only as null.
INSTANTIATE_TEST_SUITE_P(
    Table, RecordFromTextTest,
    ::testing::Values(
        RecordReadCase{R"({"name":"a"})", R"({"name":"a","count":7,"note":null,"items":[],"ratio":0.0})"},
        RecordReadCase{R"({"ratio":2.6,"items":[{"label":"x","weight":1.5},{"label":"y"}],"note":"n","count":-3,"name":"b"})",
                 R"({"name":"b","count":-3,"note":"n","items":[{"label":"x","weight":1.5},{"label":"y","weight":0.0}],"ratio":2.6})"},
        // Unknown keys are skipped, however deep.
        RecordReadCase{R"({"name":"a","extra":{"deep":[1,{"x":null}]},"Count":1})",
                 R"({"name":"a","count":7,"note":null,"items":[],"ratio":0.0})"},
        RecordReadCase{"{}", "missing field `name` at line 1 column 2"},
        RecordReadCase{R"({"name":"a","name":"b"})", "duplicate field `name` at line 1 column 19"},
        // A field with a default still refuses null; an optional one reads it as absent.
        RecordReadCase{R"({"name":"a","count":null})", "invalid type: null, expected i32 at line 1 column 24"},
        RecordReadCase{R"({"name":"a","note":null})", R"({"name":"a","count":7,"note":null,"items":[],"ratio":0.0})"},
        RecordReadCase{R"({"name":"a","count":5.0})", "invalid type: floating point `5.0`, expected i32 at line 1 column 23"},
        RecordReadCase{R"({"name":"a","count":"5"})", "invalid type: string \"5\", expected i32 at line 1 column 23"},
        RecordReadCase{R"({"name":"a","count":2147483648})",
                 "invalid value: integer `2147483648`, expected i32 at line 1 column 30"},
        RecordReadCase{R"({"name":"a","count":-2147483649})",
                 "invalid value: integer `-2147483649`, expected i32 at line 1 column 31"},
        // A 32-bit field refuses a number that would round to an infinity; below that it rounds to the
        // largest float, and tiny numbers to zero.
        RecordReadCase{R"({"name":"a","ratio":3.4028235e38})",
                 R"({"name":"a","count":7,"note":null,"items":[],"ratio":3.4028235e38})"},
        RecordReadCase{R"({"name":"a","ratio":3.4028235677973366e38})",
                 "invalid value: floating point `3.4028235677973366e38`, expected f32 at line 1 column 41"},
        RecordReadCase{R"({"name":"a","ratio":3.4028235677973362e38})",
                 R"({"name":"a","count":7,"note":null,"items":[],"ratio":3.4028235e38})"},
        RecordReadCase{R"({"name":"a","ratio":-1e39})", "invalid value: floating point `-1e39`, expected f32 at line 1 column 25"},
        RecordReadCase{R"({"name":"a","ratio":1e-50})", R"({"name":"a","count":7,"note":null,"items":[],"ratio":0.0})"},
        RecordReadCase{R"({"name":"a","items":[{"label":1}]})",
                 "invalid type: integer `1`, expected a string at line 1 column 31"},
        RecordReadCase{R"({"name":"a","items":{}})", "invalid type: map, expected a sequence at line 1 column 22"},
        RecordReadCase{R"("a")", "invalid type: string \"a\", expected struct Sample at line 1 column 3"},
        // The array form: field values in declaration order.
        RecordReadCase{R"(["a",3,"n",[["x",2]],0.5])",
                 R"({"name":"a","count":3,"note":"n","items":[{"label":"x","weight":2.0}],"ratio":0.5})"},
        RecordReadCase{R"(["a",3,null])", R"({"name":"a","count":3,"note":null,"items":[],"ratio":0.0})"},
        // A short array names the position of the first field it lacks that has no default.
        RecordReadCase{R"(["a"])", "invalid length 2, expected struct Sample with 5 elements at line 1 column 5"},
        RecordReadCase{"[]", "invalid length 0, expected struct Sample with 5 elements at line 1 column 2"},
        RecordReadCase{R"(["a",1,null,[],1,2])", "invalid length 6, expected fewer elements in array at line 1 column 19"},
        // Syntax faults, with the place they were found.
        RecordReadCase{"", "EOF while parsing a value at line 1 column 0"},
        RecordReadCase{R"({"name":"a",})", "trailing comma at line 1 column 13"},
        RecordReadCase{R"({"name":"a")", "EOF while parsing an object at line 1 column 11"},
        RecordReadCase{R"({"name":"a"} x)", "trailing characters at line 1 column 14"},
        RecordReadCase{R"({"name" "a"})", "expected `:` at line 1 column 9"},
        RecordReadCase{R"({name:"a"})", "key must be a string at line 1 column 2"},
        RecordReadCase{R"({"name":'a'})", "expected value at line 1 column 9"},
        RecordReadCase{R"({"name":"a","count":01})", "invalid number at line 1 column 22"},
        RecordReadCase{"{\"name\":\"a\tb\"}", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 11"},
        RecordReadCase{"{\"name\":\"\\ud800\"}", "lone leading surrogate in hex escape at line 1 column 15"},
        RecordReadCase{"{\"name\":\"\xff\"}", "invalid UTF-8 in string at line 1 column 10"},
        RecordReadCase{"{\n  \"name\": \"a\",\n  \"count\": \"x\"\n}", "invalid type: string \"x\", expected i32 at line 3 column 14"}));

TEST(RecordFromTextTest, EscapesAndNonAsciiTextSurviveTheRoundTrip) {
  const Result<Sample> read = json::from_text<Sample>(R"({"name":"\u00e9\ud83d\ude00 \"q\" \\ \/ \n مرحبا"})");
  // Stops the test on a failed read, since the next line reaches into the record.
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->name, "é😀 \"q\" \\ / \n مرحبا");
}

// A suite of its own, because a table runs through each TEST_P of its suite and the text rows
// expect positions that this route cannot give.
class RecordFromValueTest : public ::testing::TestWithParam<RecordReadCase> {};

TEST_P(RecordFromValueTest, AppliesTheSameRulesWithoutAPosition) {
  // nlohmann's parser runs first and throws on malformed text, so rows here must be well-formed
  // JSON. It also keeps a single value for a repeated key, so a duplicate field cannot be shown by
  // this route.
  const Result<Sample> read = json::from_value<Sample>(nlohmann::json::parse(GetParam().text));
  EXPECT_EQ(read ? json::to_text(*read) : read.error(), GetParam().expected);
}

// The same faults as in the text table with the position left off: ["a"] still reports length 2,
// for the missing note.
INSTANTIATE_TEST_SUITE_P(
    Table, RecordFromValueTest,
    ::testing::Values(RecordReadCase{R"({"name":"a","note":null,"extra":1})",
                               R"({"name":"a","count":7,"note":null,"items":[],"ratio":0.0})"},
                      RecordReadCase{"{}", "missing field `name`"},
                      RecordReadCase{R"({"name":"a","count":5.0})", "invalid type: floating point `5.0`, expected i32"},
                      RecordReadCase{R"({"name":"a","count":"5"})", "invalid type: string \"5\", expected i32"},
                      RecordReadCase{R"({"name":"a","ratio":1e39})", "invalid value: floating point `1e39`, expected f32"},
                      RecordReadCase{R"(["a"])", "invalid length 2, expected struct Sample with 5 elements"},
                      RecordReadCase{R"(["a",1,null,[],1,2])", "invalid length 6, expected fewer elements in array"},
                      RecordReadCase{"null", "invalid type: null, expected struct Sample"}));

TEST(JsonDepthTest, HostileNestingFailsInsteadOfOverflowingTheStack) {
  const std::string deep = std::string(10000, '[') + std::string(10000, ']');
  const Result<nlohmann::json> parsed = json::parse(deep);
  ASSERT_FALSE(parsed);
  // The first 128 brackets are within the bound and the 129th, at column 129, is refused.
  EXPECT_EQ(parsed.error(), "recursion limit exceeded at line 1 column 129");

  // The nesting hides under a key that Sample does not have, so this checks that skipping an
  // unknown value counts levels too. The record's own object uses one level, and 20 characters
  // come before the brackets, so the 128th bracket fails at column 148.
  const Result<Sample> record = json::from_text<Sample>(R"({"name":"a","extra":)" + deep + "}");
  ASSERT_FALSE(record);
  EXPECT_EQ(record.error(), "recursion limit exceeded at line 1 column 148");

  // Exactly 128 levels must still be read, which fixes the bound from below.
  const std::string allowed = std::string(128, '[') + std::string(128, ']');
  EXPECT_TRUE(json::parse(allowed));
}

TEST(JsonDepthTest, ParsedValuesAreBoundedToo) {
  nlohmann::json value = nlohmann::json::array();
  // Each pass wraps the value in one more array, so 200 passes around the empty one give 201
  // levels, well past 128. The value is built in memory, so no text reader has had a chance to
  // refuse it and from_value must count the levels itself.
  for (int level = 0; level < 200; ++level) value = nlohmann::json::array({value});
  const Result<nlohmann::json> copy = json::from_value<nlohmann::json>(value);
  ASSERT_FALSE(copy);
  EXPECT_EQ(copy.error(), "recursion limit exceeded");
}

}  // namespace

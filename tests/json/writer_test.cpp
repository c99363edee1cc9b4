/*
 * Holds json::to_text and json::to_pretty_text to exact output for records, generic objects,
 * strings and floating point numbers. Whole texts are compared, so key order, spacing and the
 * number of digits are part of the contract. The last test closes the loop by reading random
 * doubles back through json::from_text.
 */
#include "json/writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>

#include "json/json.h"
#include "sample_record.h"

namespace {

using testing_support::Item;
using testing_support::Sample;

TEST(JsonWriterTest, RecordsKeepDeclarationOrderAndGenericObjectsSortByBytes) {
  Sample sample;
  sample.name = "a";
  sample.items = {Item{"x", 1}};
  EXPECT_EQ(json::to_text(sample), R"({"name":"a","count":7,"note":null,"items":[{"label":"x","weight":1.0}],"ratio":0.0})");

  // A braced list whose elements are pairs starting with a string becomes an object. By bytes "Z"
  // (0x5A) comes before "a" (0x61), "a" before the longer "aa", and "é" (first byte 0xC3) last.
  const nlohmann::json generic = {{"b", 1}, {"a", 2}, {"\u00e9", 3}, {"Z", 4}, {"aa", {{"y", 1}, {"x", 2}}}};
  EXPECT_EQ(json::to_text(generic), R"({"Z":4,"a":2,"aa":{"x":2,"y":1},"b":1,"é":3})");
  // The underscore (0x5F) falls between "B" (0x42) and "b" (0x62), which a sort that ignores case
  // would not give.
  const std::map<std::string, int> assembled = {{"b", 1}, {"B", 2}, {"_", 3}};
  EXPECT_EQ(json::to_text(assembled), R"({"B":2,"_":3,"b":1})");
}

TEST(JsonWriterTest, TextIsUtf8WithOnlyControlCharactersEscaped) {
  EXPECT_EQ(json::to_text(std::string("مرحبا «x» é 😀")), "\"مرحبا «x» é 😀\"");
  EXPECT_EQ(json::to_text(std::string("q\" b\\ n\n t\t \x01 \x1f /")), R"("q\" b\\ n\n t\t \u0001 \u001f /")");
  // Neither byte can occur in UTF-8, so each becomes its own U+FFFD (EF BF BD).
  EXPECT_EQ(json::to_text(std::string("bad \xff\xfe byte")), "\"bad \xEF\xBF\xBD\xEF\xBF\xBD byte\"");
}

TEST(JsonWriterTest, PrettyFormIndentsTwoSpaces) {
  Sample sample;
  sample.name = "a";
  sample.note = "n";
  EXPECT_EQ(json::to_pretty_text(sample),
            "{\n  \"name\": \"a\",\n  \"count\": 7,\n  \"note\": \"n\",\n  \"items\": [],\n  \"ratio\": 0.0\n}");
  // The list starts with a number, so it is an array, while the single pair inside it is an
  // object. Empty containers stay on one line.
  const nlohmann::json nested = {{"list", {1, {{"k", nullptr}}}}, {"empty", nlohmann::json::object()}};
  EXPECT_EQ(json::to_pretty_text(nested),
            "{\n  \"empty\": {},\n  \"list\": [\n    1,\n    {\n      \"k\": null\n    }\n  ]\n}");
}

struct FloatCase {
  double value;
  const char* text;
};

class DoubleFormatTest : public ::testing::TestWithParam<FloatCase> {};

TEST_P(DoubleFormatTest, WritesTheShortestTextThatReadsBack) {
  EXPECT_EQ(json::to_text(GetParam().value), GetParam().text);
}

// Whole values keep ".0" so that they still read as floating point. The switch to an exponent is
// pinned from both sides: 1e15 is written out and 1e16 is not, 0.0001 is and 1.5e-7 is not. NaN
// and infinity have no JSON number, hence null.
INSTANTIATE_TEST_SUITE_P(Table, DoubleFormatTest,
                         ::testing::Values(FloatCase{5.0, "5.0"}, FloatCase{-15.0, "-15.0"}, FloatCase{0.0, "0.0"},
                                           FloatCase{-0.0, "-0.0"}, FloatCase{2.6, "2.6"},
                                           FloatCase{0.1 + 0.2, "0.30000000000000004"},
                                           FloatCase{1234567.0, "1234567.0"}, FloatCase{1e15, "1000000000000000.0"},
                                           FloatCase{1e16, "1e16"}, FloatCase{1.5e17, "1.5e17"},
                                           FloatCase{1e300, "1e300"}, FloatCase{0.0001, "0.0001"},
                                           FloatCase{1.5e-7, "1.5e-7"}, FloatCase{44.6, "44.6"},
                                           FloatCase{std::numeric_limits<double>::quiet_NaN(), "null"},
                                           FloatCase{std::numeric_limits<double>::infinity(), "null"}));

TEST(JsonWriterTest, ThirtyTwoBitFloatsUseTheirOwnShortestForm) {
  EXPECT_EQ(json::to_text(2.6f), "2.6");
  EXPECT_EQ(json::to_text(0.012f), "0.012");
  EXPECT_EQ(json::to_text(0.035f), "0.035");
  // Widening 2.6f first exposes digits that the float never promised, so a float has to be
  // formatted at its own precision.
  EXPECT_EQ(json::to_text(static_cast<double>(2.6f)), "2.5999999046325684");
}

TEST(JsonWriterTest, EveryWrittenDoubleReadsBackExactly) {
  // The fixed seed makes a failure repeat on the next run.
  std::mt19937_64 random(42);
  std::uniform_int_distribution<std::uint64_t> bits;
  for (int i = 0; i < 20000; ++i) {
    double value;
    // Random bits rather than random values, so that very small, very large and subnormal doubles
    // come up too.
    const std::uint64_t raw = bits(random);
    std::memcpy(&value, &raw, sizeof value);
    // NaN and the infinities are written as null and could not be read back as the same value.
    if (!std::isfinite(value)) continue;
    const std::string text = json::to_text(value);
    const Result<double> back = json::from_text<double>(text);
    ASSERT_TRUE(back) << text << ": " << back.error();
    ASSERT_EQ(*back, value) << text;
  }
}

}  // namespace

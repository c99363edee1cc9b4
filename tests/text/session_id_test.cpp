/*
 * Runs a table of texts through text::parse_session_id, which yields a signed 64-bit number or an
 * error. Each row pairs a text with its number, or with nullopt when the text must be refused, and
 * one parameterized test checks whichever outcome the row asks for.
 */
#include "text/session_id.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct IdCase {
  const char* text;
  std::optional<std::int64_t> id;  // none: refused
};

class ParseSessionIdTest : public ::testing::TestWithParam<IdCase> {};

TEST_P(ParseSessionIdTest, AcceptsSignedDecimalWithinSixtyFourBits) {
  const Result<std::int64_t> parsed = text::parse_session_id(GetParam().text);
  if (GetParam().id) {
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_EQ(*parsed, *GetParam().id);
  } else {
    ASSERT_FALSE(parsed);
    // The error quotes the text untrimmed: the row of two spaces expects both of them after the
    // one that follows the colon.
    EXPECT_EQ(parsed.error(), std::string("Invalid session_id: ") + GetParam().text);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseSessionIdTest,
    ::testing::Values(IdCase{"42", 42}, IdCase{" 42\n", 42}, IdCase{"\u00a07\u3000", 7}, IdCase{"+5", 5},
                      IdCase{"-5", -5}, IdCase{"007", 7}, IdCase{"-0", 0},
                      IdCase{"9223372036854775807", INT64_MAX}, IdCase{"-9223372036854775808", INT64_MIN},
                      IdCase{"9223372036854775808", std::nullopt}, IdCase{"", std::nullopt},
                      IdCase{"  ", std::nullopt}, IdCase{"+", std::nullopt}, IdCase{"-", std::nullopt},
                      IdCase{"+-5", std::nullopt}, IdCase{"--5", std::nullopt}, IdCase{"5.0", std::nullopt},
                      IdCase{"1e3", std::nullopt}, IdCase{"0x1A", std::nullopt}, IdCase{"4 2", std::nullopt},
                      IdCase{"٤٢", std::nullopt}, IdCase{"abc", std::nullopt}));

}  // namespace

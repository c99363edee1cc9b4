/*
 * Checks how loosely written settings become the few values the program works with: a language
 * code, a duration in minutes, and the current time as text. Unknown input is never an error here;
 * each table includes rows that land on a fallback. The duration tables build on each other, since
 * a planned length that is not accepted gives way to the target for its session type.
 */
#include "text/value_normalizers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct TextCase {
  const char* input;
  const char* expected;
};

class NormalizeLanguageTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(NormalizeLanguageTest, MapsToEnArOrMixed) {
  EXPECT_EQ(text::normalize_language(GetParam().input), GetParam().expected);
}

// White space around the word and ASCII case do not matter, but the whole word must match: "ar-SA"
// and "e n" give "mixed", as do the empty text and the Arabic word for the language.
INSTANTIATE_TEST_SUITE_P(Table, NormalizeLanguageTest,
                         ::testing::Values(TextCase{"  English\n", "en"}, TextCase{"ARABIC", "ar"},
                                           TextCase{"\u00a0ar\u3000", "ar"}, TextCase{"En", "en"},
                                           TextCase{"mixed", "mixed"}, TextCase{"fr", "mixed"},
                                           TextCase{"", "mixed"}, TextCase{"ar-SA", "mixed"},
                                           TextCase{"العربية", "mixed"}, TextCase{"e n", "mixed"}));

struct PairCase {
  const char* candidate;
  const char* role;
  const char* expected;
};

class ResolveInterviewLanguageTest : public ::testing::TestWithParam<PairCase> {};

TEST_P(ResolveInterviewLanguageTest, CandidatePreferenceDecidesWhenItNamesALanguage) {
  EXPECT_EQ(text::resolve_interview_language(GetParam().candidate, GetParam().role), GetParam().expected);
}

// A candidate value that normalizes to "mixed" passes the choice to the role, so "fr" with
// "English" gives "en". When neither names a language the result stays "mixed".
INSTANTIATE_TEST_SUITE_P(Table, ResolveInterviewLanguageTest,
                         ::testing::Values(PairCase{"mixed", "ar", "ar"}, PairCase{"en", "ar", "en"},
                                           PairCase{"", "", "mixed"}, PairCase{"arabic", "en", "ar"},
                                           PairCase{"fr", "English", "en"}));

class SuggestionLanguageTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(SuggestionLanguageTest, IsArabicOrEnglish) {
  EXPECT_EQ(text::normalize_suggestion_language(GetParam().input), GetParam().expected);
}

// There is no "mixed" here: whatever does not name Arabic becomes "en".
INSTANTIATE_TEST_SUITE_P(Table, SuggestionLanguageTest,
                         ::testing::Values(TextCase{"mixed", "en"}, TextCase{" ar ", "ar"}, TextCase{"", "en"},
                                           TextCase{"Arabic", "ar"}, TextCase{"de", "en"}));

struct DurationCase {
  const char* session_type;
  double minutes;
};

class TargetDurationTest : public ::testing::TestWithParam<DurationCase> {};

TEST_P(TargetDurationTest, DependsOnTheSessionType) {
  EXPECT_EQ(text::target_duration_minutes(GetParam().session_type), GetParam().minutes);
}

// The type is matched whole after trimming and lowercasing: "final" gives 60, but "final_round"
// gets the default of 30.
INSTANTIATE_TEST_SUITE_P(Table, TargetDurationTest,
                         ::testing::Values(DurationCase{" Screening ", 15}, DurationCase{"technical", 45},
                                           DurationCase{"Technical_Deep_Dive", 45}, DurationCase{"final", 60},
                                           DurationCase{"final_round", 30}, DurationCase{"culture", 30},
                                           DurationCase{"custom", 30}, DurationCase{"", 30}));

struct PlannedCase {
  std::optional<double> minutes;
  const char* session_type;
  double expected;
};

class PlannedDurationTest : public ::testing::TestWithParam<PlannedCase> {};

TEST_P(PlannedDurationTest, KeepsOnlyTheStandardLengths) {
  EXPECT_EQ(text::normalize_planned_duration_minutes(GetParam().minutes, GetParam().session_type), GetParam().expected);
}

// Minutes are rounded before they are compared, with halves going up: 14.5 gives 15 and 44.5 gives
// 45, where rounding to even would give 14 and 44. 29.4 rounds to 29, no standard length, so
// "final" supplies 60. Missing, zero, negative, huge and non-finite values fall back to the
// session type too.
INSTANTIATE_TEST_SUITE_P(
    Table, PlannedDurationTest,
    ::testing::Values(PlannedCase{44.6, "screening", 45}, PlannedCase{20, "final", 60},
                      PlannedCase{std::nullopt, "technical", 45}, PlannedCase{14.5, "custom", 15},
                      PlannedCase{44.5, "custom", 45}, PlannedCase{29.4, "final", 60}, PlannedCase{-15, "custom", 30},
                      PlannedCase{0, "screening", 15}, PlannedCase{1e300, "custom", 30},
                      PlannedCase{-1e300, "technical", 45},
                      PlannedCase{std::numeric_limits<double>::quiet_NaN(), "final", 60},
                      PlannedCase{std::numeric_limits<double>::infinity(), "custom", 30}));

TEST(ChronoLikeNowTest, IsTheCurrentUnixSecondInDecimal) {
  const std::string now = text::chrono_like_now();
  // Ten digits cover the seconds from 1000000000 to 9999999999.
  ASSERT_EQ(now.size(), 10u);
  EXPECT_EQ(now.find_first_not_of("0123456789"), std::string::npos);
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
  // The clock is read a second time after the call, so the second may have turned in between; a
  // difference of two is allowed.
  EXPECT_LE(std::abs(std::stoll(now) - seconds), 2);
}

}  // namespace

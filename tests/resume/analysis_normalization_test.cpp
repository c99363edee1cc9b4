// Repairing the AI's expert analysis before it is stored.
#include "resume/analysis_normalization.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/json.h"

namespace {

using resume::RedFlagItem;
using resume::RoleDnaActivity;
using resume::SmeAnalysis;

// Checks how resume::normalize repairs an analysis and how sme_analysis_from_json applies the same
// repair to stored text. Activity scores come first: each is taken from the number or the evidence
// word, and their average then sets the fit score, the match percentage and, when blank, the
// category. Without activities the AI's own two numbers are brought into line instead. The other
// tests cover blank descriptions and focus areas filled from elsewhere in the record, and red
// flags that are dropped.
RoleDnaActivity activity(const std::string& name, float score, const std::string& strength = "") {
  RoleDnaActivity item;
  item.activity = name;
  item.score = score;
  item.evidence_strength = strength;
  return item;
}

struct ScoreCase {
  float score;
  const char* evidence_strength;
  float expected;
};

class ActivityScoreTest : public ::testing::TestWithParam<ScoreCase> {};

// A positive score is capped at 1, so 2.5 gives 1.0. At zero or below the word decides, whatever
// its case, but it is not trimmed: "MEDIUM" gives 0.7 while " weak" gives 0.
TEST_P(ActivityScoreTest, AScoreAboveZeroWinsElseTheEvidenceWord) {
  EXPECT_FLOAT_EQ(resume::activity_score(activity("a", GetParam().score, GetParam().evidence_strength)),
                  GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ActivityScoreTest,
                         ::testing::Values(ScoreCase{0.4f, "strong", 0.4f}, ScoreCase{2.5f, "", 1.0f},
                                           ScoreCase{0.0f, "Strong", 1.0f}, ScoreCase{0.0f, "MEDIUM", 0.7f},
                                           ScoreCase{-1.0f, "weak", 0.35f}, ScoreCase{0.0f, " weak", 0.0f},
                                           ScoreCase{0.0f, "none", 0.0f}, ScoreCase{0.0f, "", 0.0f}));

// An empty activity_scores means there is no evidence, which leaves the two numbers from the AI to
// decide the result.
struct FitCase {
  std::vector<float> activity_scores;
  float overall_fit_score;
  int match_percentage;
  float expected_fit;
  int expected_match;
  const char* expected_category;  // when the AI left it blank
};

// GoogleTest finds this overload by argument type and uses it to describe a failing case; without
// it the struct would be shown as raw bytes.
void PrintTo(const FitCase& c, std::ostream* out) {
  *out << c.activity_scores.size() << " activities, " << c.overall_fit_score << ", " << c.match_percentage;
}

class FitScoreTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitScoreTest, EvidenceDecidesWhenThereIsSomeElseTheNumbersAreReconciled) {
  SmeAnalysis analysis;
  // The name must not be blank, or normalize would drop the activity before averaging it.
  for (float score : GetParam().activity_scores) analysis.role_dna.core_activities.push_back(activity("a", score));
  analysis.overall_fit_score = GetParam().overall_fit_score;
  analysis.match_percentage = GetParam().match_percentage;
  resume::normalize(analysis);
  EXPECT_NEAR(analysis.overall_fit_score, GetParam().expected_fit, 1e-6);
  EXPECT_EQ(analysis.match_percentage, GetParam().expected_match);
  EXPECT_EQ(analysis.fit_category, GetParam().expected_category);
}

// In the first row (1.0 + 0.7 + 0.35) / 3 is about 0.683, so 68 replaces the AI's 95. One activity
// scored 0 is still evidence and overrides 0.9 and 90. In the rows without activities, a fit of 85
// is read as a percentage and becomes 0.85, a match of 90 beats a fit of 0.3, and 250 is held to
// 100. The last four rows sit on the edges of the categories: 80 is strong, 79 good, 40 partial
// and 39 weak.
INSTANTIATE_TEST_SUITE_P(
    Table, FitScoreTest,
    ::testing::Values(FitCase{{1.0f, 0.7f, 0.35f}, 0.95f, 95, 2.05f / 3, 68, "good_match"},
                      // 62.5 rounds away from zero.
                      FitCase{{1.0f, 0.25f}, 0.0f, 0, 0.625f, 63, "good_match"},
                      FitCase{{0.0f}, 0.9f, 90, 0.0f, 0, "weak_match"},
                      FitCase{{}, 0.72f, 0, 0.72f, 72, "good_match"},
                      FitCase{{}, 85.0f, 0, 0.85f, 85, "strong_match"},
                      FitCase{{}, 0.3f, 90, 0.9f, 90, "strong_match"},
                      FitCase{{}, 0.0f, -5, 0.0f, 0, "weak_match"},
                      FitCase{{}, -0.5f, 250, 1.0f, 100, "strong_match"},
                      FitCase{{}, 0.0f, 79, 0.79f, 79, "good_match"},
                      FitCase{{}, 0.0f, 80, 0.8f, 80, "strong_match"},
                      FitCase{{}, 0.0f, 40, 0.4f, 40, "partial_match"},
                      FitCase{{}, 0.0f, 39, 0.39f, 39, "weak_match"}));

TEST(NormalizeTest, ActivitiesAreScoredAndLabelledAndBlankOnesDropped) {
  SmeAnalysis analysis;
  analysis.fit_category = "misfit";
  // The " \t" entry goes despite its score of 1.0, because its name is blank. A missing or blank
  // evidence word is derived from the score, so 0.6 becomes medium and 0.85 strong, while "Strong"
  // keeps the spelling it came with.
  analysis.role_dna.core_activities = {activity("Lead", 0.0f, "Strong"), activity(" \t", 1.0f),
                                       activity("Test", 0.0f, ""),       activity("Ship", 0.6f, ""),
                                       activity("Plan", 0.85f, " "),     activity("Own", 0.2f, "")};
  resume::normalize(analysis);
  std::vector<std::vector<std::string>> seen;
  for (const RoleDnaActivity& item : analysis.role_dna.core_activities) {
    // Writing the float as JSON text gives its short form, so 0.85f can be compared as "0.85"
    // without a tolerance.
    seen.push_back({item.activity, json::to_text(item.score), item.evidence_strength});
  }
  EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{{"Lead", "1.0", "Strong"},
                                                         {"Test", "0.0", "none"},
                                                         {"Ship", "0.6", "medium"},
                                                         {"Plan", "0.85", "strong"},
                                                         {"Own", "0.2", "weak"}}));
  // A category that is not blank stays, even one that normalize would not give itself.
  EXPECT_EQ(analysis.fit_category, "misfit");
}

TEST(NormalizeTest, BlankDescriptionsAreFilledFromWhatTheAnalysisHolds) {
  // The domain wins over the summary as the role family when both are filled.
  SmeAnalysis from_domain;
  from_domain.role_dna.domain = "Payments";
  from_domain.role_dna.summary = "Builds things";
  from_domain.seniority_assessment.calculated_level = "senior";
  from_domain.interview_strategy.focus_areas = {"Scale"};
  resume::normalize(from_domain);
  EXPECT_EQ(from_domain.role_family, "Payments");
  EXPECT_EQ(from_domain.experience_level, "senior");
  // Focus areas are copied in whichever direction is needed: here from the interview strategy to
  // the top level, and in the next analysis the other way round.
  EXPECT_EQ(from_domain.focus_areas, std::vector<std::string>{"Scale"});

  SmeAnalysis from_summary;
  // A domain of spaces counts as blank, so the summary is used, and it is copied with its own
  // outer spaces. With no calculated level either, the experience level falls back to "mid".
  from_summary.role_dna.domain = " ";
  from_summary.role_dna.summary = " Builds things ";
  from_summary.focus_areas = {"APIs"};
  resume::normalize(from_summary);
  EXPECT_EQ(from_summary.role_family, " Builds things ");
  EXPECT_EQ(from_summary.experience_level, "mid");
  EXPECT_EQ(from_summary.interview_strategy.focus_areas, std::vector<std::string>{"APIs"});

  SmeAnalysis kept;
  kept.role_family = "Data";
  kept.experience_level = "staff";
  kept.role_dna.domain = "Payments";
  resume::normalize(kept);
  EXPECT_EQ(kept.role_family, "Data");
  EXPECT_EQ(kept.experience_level, "staff");
}

TEST(NormalizeTest, WithoutFocusAreasTheFirstFiveWeakActivitiesBecomeThem) {
  SmeAnalysis analysis;
  for (const char* name : {"A", "B", "C", "D", "E", "F", "G"}) {
    analysis.role_dna.core_activities.push_back(activity(name, 0.35f));
  }
  // Placed second, the strong activity would show up in the result if the first five were taken
  // without regard to score.
  analysis.role_dna.core_activities.insert(analysis.role_dna.core_activities.begin() + 1, activity("Strong one", 0.7f));
  resume::normalize(analysis);
  const std::vector<std::string> first_five = {"A", "B", "C", "D", "E"};
  EXPECT_EQ(analysis.focus_areas, first_five);
  EXPECT_EQ(analysis.interview_strategy.focus_areas, first_five);
}

TEST(NormalizeTest, OnlyRedFlagsWithEvidenceAndASeverityStay) {
  SmeAnalysis analysis;
  // "NoNe" means no severity in any case, so Gap goes; Hop has blank evidence and the third a
  // blank name. Odd stays because " none" is compared with its leading space.
  analysis.red_flags = {RedFlagItem{"Gap", "2019-2021", "NoNe", ""}, RedFlagItem{"Hop", " ", "high", ""},
                        RedFlagItem{" ", "x", "high", ""},          RedFlagItem{"Short", "3 jobs", "low", ""},
                        RedFlagItem{"Odd", "quote", " none", ""}};
  resume::normalize(analysis);
  std::vector<std::string> flags;
  for (const RedFlagItem& flag : analysis.red_flags) flags.push_back(flag.flag);
  EXPECT_EQ(flags, (std::vector<std::string>{"Short", "Odd"}));
}

TEST(StoredSmeAnalysisTest, ReadsStrictlyAndNormalisesOrGivesNothing) {
  // One unfit field, a null list or a number out of range, discards the whole record, and an empty
  // object counts as nothing stored even with spaces around it.
  for (const char* nothing : {"", " \n", "{}", " {} ", "not json", R"({"gaps":[]} x)", R"({"gaps":null})",
                              R"({"match_percentage":1e39})"}) {
    EXPECT_FALSE(resume::sme_analysis_from_json(nothing)) << nothing;
  }
  // Only the fit score is given, so the 72, the category and the level all show that normalising
  // ran after the read.
  const std::optional<SmeAnalysis> stored = resume::sme_analysis_from_json(R"( {"overall_fit_score":0.72} )");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->match_percentage, 72);
  EXPECT_EQ(stored->fit_category, "good_match");
  EXPECT_EQ(stored->experience_level, "mid");
}

}  // namespace

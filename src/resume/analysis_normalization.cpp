/*
 * Fills the gaps in a resume analysis and brings its scores into range. sme_analysis_from_json
 * parses stored text and hands the result to normalize, which changes it in place. The order
 * inside normalize matters: the activities are cleaned and scored first, the overall fit is worked
 * out from them, and the fit category and derived focus areas then build on those results. Text
 * fields that are already filled are kept.
 */
#include "resume/analysis_normalization.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "json/json.h"
#include "text/text.h"

namespace resume {
namespace {

constexpr std::size_t kDerivedFocusAreas = 5;

// value times 100 as a whole percentage, halves away from zero.
std::int32_t percentage_of(float ratio) { return static_cast<std::int32_t>(std::lround(ratio * 100.0f)); }

// Tested from the top down, so a score takes the first band it reaches. The bands agree with
// activity_score: its 1.0, 0.7 and 0.35 map back to "strong", "medium" and "weak".
std::string evidence_strength_for(float score) {
  if (score >= 0.85f) return "strong";
  if (score >= 0.55f) return "medium";
  if (score > 0.0f) return "weak";
  return "none";
}

// Expects the percentage after score_fit has clamped it; a value above 100 would come out as
// "weak_match".
std::string fit_category_for(std::int32_t match_percentage) {
  if (match_percentage >= 80 && match_percentage <= 100) return "strong_match";
  if (match_percentage >= 60 && match_percentage <= 79) return "good_match";
  if (match_percentage >= 40 && match_percentage <= 59) return "partial_match";
  return "weak_match";
}

void score_activities(std::vector<RoleDnaActivity>& activities) {
  // Blank activities go first, so they do not pull down the average in score_fit.
  std::erase_if(activities, [](const RoleDnaActivity& activity) { return text::is_blank(activity.activity); });
  for (RoleDnaActivity& activity : activities) {
    // The score must come before the strength, since each can supply the other: "medium" with
    // score 0 gets 0.7, and score 0.9 without a word gets "strong". With neither, the result is 0
    // and "none".
    activity.score = activity_score(activity);
    if (text::is_blank(activity.evidence_strength)) activity.evidence_strength = evidence_strength_for(activity.score);
  }
}

// With activities the evidence decides both numbers; without, the AI's own
// numbers are reconciled, the percentage winning whenever it is at least 1.
void score_fit(SmeAnalysis& analysis) {
  const std::vector<RoleDnaActivity>& activities = analysis.role_dna.core_activities;
  if (!activities.empty()) {
    float sum = 0.0f;
    for (const RoleDnaActivity& activity : activities) sum += activity_score(activity);
    // Scores of 1.0, 0.7 and 0.35 sum to 2.05; divided by 3 that is about 0.683, stored as 68
    // percent.
    const float ratio = std::clamp(sum / static_cast<float>(activities.size()), 0.0f, 1.0f);
    analysis.overall_fit_score = ratio;
    analysis.match_percentage = std::clamp(percentage_of(ratio), 0, 100);
    return;
  }
  float ratio = analysis.overall_fit_score;
  if (ratio > 1.0f) ratio /= 100.0f;  // a percentage written where a fraction belongs
  ratio = std::clamp(ratio, 0.0f, 1.0f);
  // The fraction fills in only a missing percentage: 0.85 with 0 gives 85.
  if (ratio > 0.0f && analysis.match_percentage < 1) analysis.match_percentage = percentage_of(ratio);
  analysis.match_percentage = std::clamp(analysis.match_percentage, 0, 100);
  // Rewritten from the percentage so that the two agree: a fraction of 0.9 beside 75 percent ends
  // as 0.75.
  analysis.overall_fit_score = std::min(static_cast<float>(analysis.match_percentage) / 100.0f, 1.0f);
}

std::vector<std::string> weak_activity_names(const std::vector<RoleDnaActivity>& activities) {
  std::vector<std::string> names;
  for (const RoleDnaActivity& activity : activities) {
    if (names.size() == kDerivedFocusAreas) break;
    // Takes the first five in list order, not the five lowest. A "medium" activity scores exactly
    // 0.7 and stays out; a "weak" one at 0.35 goes in.
    if (activity_score(activity) < 0.7f) names.push_back(activity.activity);
  }
  return names;
}

bool is_usable_red_flag(const RedFlagItem& flag) {
  // A blank severity passes; only "none", in any letter case, rules a flag out.
  return !text::is_blank(flag.flag) && !text::is_blank(flag.evidence) && text::ascii_lowercase(flag.severity) != "none";
}

}  // namespace

float activity_score(const RoleDnaActivity& activity) {
  // A positive score outranks the strength word. Values above 1 are capped, not scaled: 85 becomes
  // 1.0 here, while score_fit would read an overall score of 85 as 0.85.
  if (activity.score > 0.0f) return std::min(activity.score, 1.0f);
  const std::string strength = text::ascii_lowercase(activity.evidence_strength);
  if (strength == "strong") return 1.0f;
  if (strength == "medium") return 0.7f;
  if (strength == "weak") return 0.35f;
  return 0.0f;
}

void normalize(SmeAnalysis& analysis) {
  RoleDna& dna = analysis.role_dna;
  score_activities(dna.core_activities);
  score_fit(analysis);
  if (text::is_blank(analysis.role_family)) {
    // Stays blank when the domain and the summary are both blank.
    analysis.role_family = text::is_blank(dna.domain) ? dna.summary : dna.domain;
  }
  if (text::is_blank(analysis.fit_category)) analysis.fit_category = fit_category_for(analysis.match_percentage);
  if (text::is_blank(analysis.experience_level)) {
    analysis.experience_level = analysis.seniority_assessment.calculated_level;
    if (text::is_blank(analysis.experience_level)) analysis.experience_level = "mid";
  }
  // An empty top-level list borrows from the interview strategy, then from the weak activities.
  // The strategy's list is filled from the outcome afterwards, so one given list serves both
  // places, and two given lists stay as they are.
  if (analysis.focus_areas.empty()) {
    analysis.focus_areas = analysis.interview_strategy.focus_areas;
    if (analysis.focus_areas.empty()) analysis.focus_areas = weak_activity_names(dna.core_activities);
  }
  if (analysis.interview_strategy.focus_areas.empty()) analysis.interview_strategy.focus_areas = analysis.focus_areas;
  std::erase_if(analysis.red_flags, [](const RedFlagItem& flag) { return !is_usable_red_flag(flag); });
}

std::optional<SmeAnalysis> sme_analysis_from_json(std::string_view stored) {
  const std::string_view trimmed = text::trim(stored);
  if (trimmed.empty() || trimmed == "{}") return std::nullopt;
  Result<SmeAnalysis> read = json::from_text<SmeAnalysis>(trimmed);
  // Unreadable text gives the same empty result as a blank column, so callers cannot tell the two
  // apart.
  if (!read) return std::nullopt;
  normalize(*read);
  return std::move(*read);
}

}  // namespace resume

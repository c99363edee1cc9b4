// A candidate's rubric scores of every round pooled into one mean per rubric
// category, a weighted overall score and the hiring decision it points to.
// All figures are 32-bit floats computed in 32-bit arithmetic, so that the
// same scores always give the same bits (3 and 2 give 2.6000001, not 2.6).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "json/record.h"
#include "sessions/rubric_scores.h"

namespace dashboards {

struct OverallRubric {
  float technical = 0;
  float communication = 0;
  float culture_fit = 0;
  float leadership = 0;
  float problem_solving = 0;
  float final_score = 0;  // on the scores' 1-to-5 scale; 0 without scores
};

struct RubricDecision {
  std::string decision;   // Strong Hire, Hire, No or Strong No
  std::string rationale;  // the fixed sentence of that decision
};

// The mean of the scores whose category is exactly category (case and blanks
// count), summed in list order; 0 when there is none.
float average_category(const std::vector<sessions::RubricScore>& scores, std::string_view category);

// The five category means, and their mean weighted Technical 0.3,
// Communication 0.2, Culture Fit 0.15, Leadership 0.15, Problem Solving 0.2
// over the categories whose mean is above 0. Other categories are ignored.
OverallRubric calculate_overall_rubric(const std::vector<sessions::RubricScore>& scores);

// Strong Hire from 4, Hire from 3, No from 2, Strong No below (and for NaN).
RubricDecision calculate_decision(float final_score);

}  // namespace dashboards

template <>
struct json::Record<dashboards::OverallRubric> {
  using R = dashboards::OverallRubric;
  static constexpr std::string_view name = "OverallRubric";
  static constexpr auto fields = std::make_tuple(
      json::required("technical", &R::technical), json::required("communication", &R::communication),
      json::required("culture_fit", &R::culture_fit), json::required("leadership", &R::leadership),
      json::required("problem_solving", &R::problem_solving), json::required("final_score", &R::final_score));
};

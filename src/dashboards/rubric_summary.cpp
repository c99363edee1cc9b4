/*
 * Reduces individual rubric scores to a mean per category, one weighted final score and a verdict
 * with its explanation. The table kCategories drives the calculation, tying each category's name
 * to its weight and to the result field that receives its mean.
 */
#include "dashboards/rubric_summary.h"

#include <array>

namespace dashboards {
namespace {

struct WeightedCategory {
  std::string_view name;
  // A pointer to member, so that one loop can fill a different field of OverallRubric for each
  // category.
  float OverallRubric::*mean;
  float weight;
};

// In the order the weighted sums add them.
constexpr std::array<WeightedCategory, 5> kCategories{{
    {"Technical", &OverallRubric::technical, 0.3F},
    {"Communication", &OverallRubric::communication, 0.2F},
    {"Culture Fit", &OverallRubric::culture_fit, 0.15F},
    {"Leadership", &OverallRubric::leadership, 0.15F},
    {"Problem Solving", &OverallRubric::problem_solving, 0.2F},
}};

}  // namespace

// Category names must match exactly, including case. A result of 0 also stands for a category
// without scores.
float average_category(const std::vector<sessions::RubricScore>& scores, std::string_view category) {
  float sum = 0;
  int count = 0;
  for (const sessions::RubricScore& score : scores) {
    if (score.category != category) continue;
    sum += static_cast<float>(score.score);
    ++count;
  }
  return count == 0 ? 0.0F : sum / static_cast<float>(count);
}

OverallRubric calculate_overall_rubric(const std::vector<sessions::RubricScore>& scores) {
  OverallRubric rubric;
  float weight_sum = 0;
  float weighted_sum = 0;
  for (const WeightedCategory& category : kCategories) {
    const float mean = average_category(scores, category.name);
    rubric.*category.mean = mean;
    // A category without a positive mean adds to neither sum, so the others share its weight. With
    // only Technical 4 and Communication 3, the final score is (1.2 + 0.6) / 0.5 = 3.6.
    if (mean <= 0) continue;
    weight_sum += category.weight;
    weighted_sum += mean * category.weight;
  }
  rubric.final_score = weight_sum > 0 ? weighted_sum / weight_sum : 0.0F;
  return rubric;
}

// Bounds are inclusive and tested from the highest down: 3.6 gives "Hire", and the 0 of an empty
// rubric gives "Strong No".
RubricDecision calculate_decision(float final_score) {
  if (final_score >= 4.0F) {
    return {"Strong Hire", "Exceptional candidate. Exceeds requirements across all dimensions."};
  }
  if (final_score >= 3.0F) return {"Hire", "Solid candidate. Meets requirements with acceptable depth."};
  if (final_score >= 2.0F) return {"No", "Below expectations. Significant gaps in key areas."};
  return {"Strong No", "Does not meet minimum requirements. Not recommended."};
}

}  // namespace dashboards

/*
 * Parses the stored text once, without throwing on malformed JSON, and copies what it finds into a
 * SmeMatch. The member helpers return a pointer only when the value has the wanted type, so an
 * absent and a mistyped member are handled alike. Those pointers refer into the parsed document
 * and are valid only while it lives. percentage_of chooses the raw figure, which
 * match_pct_from_sme then limits and narrows.
 */
#include "dashboards/match_percent.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "text/text.h"

namespace dashboards {
namespace {

// The value under key when analysis is an object holding a string there.
const std::string* string_member(const nlohmann::json& analysis, const char* key) {
  if (!analysis.is_object()) return nullptr;
  const auto found = analysis.find(key);
  if (found == analysis.end() || !found->is_string()) return nullptr;
  return found->get_ptr<const std::string*>();
}

// The number under key when analysis is an object holding one there.
const nlohmann::json* number_member(const nlohmann::json& analysis, const char* key) {
  if (!analysis.is_object()) return nullptr;
  const auto found = analysis.find(key);
  if (found == analysis.end() || !found->is_number()) return nullptr;
  return &*found;
}

// The result may still be negative or above 100. The test for a positive figure comes after
// truncation: a match_percentage of 0.9 becomes 0, so an overall_fit_score of 0.85 is used and
// gives 85.
double percentage_of(const nlohmann::json& analysis) {
  double percentage = 0;
  if (const nlohmann::json* match = number_member(analysis, "match_percentage")) {
    percentage = std::trunc(match->get<double>());
    if (percentage > 0) return percentage;
  }
  if (const nlohmann::json* fit = number_member(analysis, "overall_fit_score")) {
    const double x = fit->get<double>();
    return std::round(x > 1 ? x : x * 100);
  }
  return percentage;
}

}  // namespace

SmeMatch match_pct_from_sme(std::string_view sme_analysis_json) {
  const std::string_view text = text::trim(sme_analysis_json);
  if (text.empty() || text == "{}") return {};
  const nlohmann::json analysis = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (analysis.is_discarded()) return {};

  SmeMatch match;
  const double percentage = percentage_of(analysis);
  // NaN fails both comparisons and reads as 0, like every figure not above it.
  match.match_percentage = percentage > 0 ? static_cast<std::int32_t>(std::min(percentage, 100.0)) : 0;
  if (const std::string* fit = string_member(analysis, "fit_category")) match.fit_category = *fit;
  if (const std::string* level = string_member(analysis, "experience_level")) {
    match.experience_level = *level;
  } else if (analysis.is_object() && analysis.contains("seniority_assessment")) {
    // string_member checks the nested value again, so a seniority_assessment that is null or plain
    // text leaves the level empty.
    if (const std::string* calculated = string_member(analysis.at("seniority_assessment"), "calculated_level")) {
      match.experience_level = *calculated;
    }
  }
  return match;
}

}  // namespace dashboards

// Reading a candidate's resume match out of its stored SME analysis, as the
// comparison view and the role hiring report show it. Never fails: text that
// is blank, "{}" or not JSON reads as no match.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dashboards {

struct SmeMatch {
  std::string fit_category;           // "" when none
  std::int32_t match_percentage = 0;  // 0 to 100
  std::string experience_level;       // "" when none
};

// A positive "match_percentage" (a float truncated toward zero) is the
// percentage; otherwise a numeric "overall_fit_score" x is, rounded half away
// from zero: x itself above 1, x as a ratio (x * 100) up to 1. The figure is
// clamped to 0..100 in 64-bit floating point before it narrows, so a huge
// value reads 100. The experience level is "experience_level", else
// "seniority_assessment"."calculated_level", whichever is a string first.
SmeMatch match_pct_from_sme(std::string_view sme_analysis_json);

}  // namespace dashboards

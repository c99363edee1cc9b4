// The records of the hiring-panel report over a candidate's rounds: one line
// of facts per round and the report itself, written to the page with their
// keys in declaration order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/record.h"

namespace reports {

// What the report shows of one round; blank texts read as their defaults.
struct HolisticRound {
  std::int64_t session_id = 0;
  std::int64_t session_number = 0;
  std::string session_type;      // "interview" when blank
  std::string interviewer_name;  // "Unknown" when blank
  std::string decision;          // "Pending" when blank
  std::optional<double> score;   // the round's overall score, when it has one above 0
  std::string summary;
};

struct HolisticReport {
  std::string candidate_name;
  std::string role_title;
  std::string language;  // "ar" or "en"
  std::uint64_t session_count = 0;
  std::string summary;
  std::vector<std::string> notable_details;
  std::vector<std::string> conflicting_feedback;
  std::vector<std::string> focus_areas;
  std::vector<std::string> common_feedback;
  std::string overall_recommendation;
  std::vector<HolisticRound> rounds;
};

}  // namespace reports

template <>
struct json::Record<reports::HolisticRound> {
  using R = reports::HolisticRound;
  static constexpr std::string_view name = "HolisticRound";
  static constexpr auto fields = std::make_tuple(
      json::required("session_id", &R::session_id), json::required("session_number", &R::session_number),
      json::required("session_type", &R::session_type), json::required("interviewer_name", &R::interviewer_name),
      json::required("decision", &R::decision), json::optional("score", &R::score),
      json::required("summary", &R::summary));
};

template <>
struct json::Record<reports::HolisticReport> {
  using R = reports::HolisticReport;
  static constexpr std::string_view name = "HolisticReport";
  static constexpr auto fields = std::make_tuple(
      json::required("candidate_name", &R::candidate_name), json::required("role_title", &R::role_title),
      json::required("language", &R::language), json::required("session_count", &R::session_count),
      json::required("summary", &R::summary), json::required("notable_details", &R::notable_details),
      json::required("conflicting_feedback", &R::conflicting_feedback),
      json::required("focus_areas", &R::focus_areas), json::required("common_feedback", &R::common_feedback),
      json::required("overall_recommendation", &R::overall_recommendation), json::required("rounds", &R::rounds));
};

// The candidates of one role side by side: resume match, every unarchived
// round with its rubric scores, the pooled rubric means and the decision they
// point to. Both functions lock the database for the whole read, need the
// permission "view_reports" and write nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dashboards/rubric_summary.h"
#include "db/db_state.h"
#include "json/record.h"
#include "sessions/rubric_scores.h"

namespace dashboards {

struct SessionSummary {
  std::int64_t session_id = 0;
  std::int64_t session_number = 0;
  std::string session_type;
  std::string date;  // completed_at as stored when it is not blank, else started_at
  std::string status;
  std::vector<sessions::RubricScore> scores;
};

struct CandidateComparison {
  std::int64_t candidate_id = 0;
  std::string name;
  std::int32_t match_percentage = 0;
  std::string experience_level;
  std::vector<SessionSummary> sessions;  // unarchived rounds by number, a running round included
  OverallRubric overall_rubric;          // over the scores of every listed round
  std::string decision;
  std::string decision_rationale;
  std::string status;  // archived (archived or soft-deleted), else active, rejected or hired
};

// Every candidate of the role, archived, decided and soft-deleted ones too,
// by name without regard to ASCII case, then id. Errors end the read whole:
// the permission refusal and fetch_role's error unchanged, "Failed to
// {prepare,query,read} comparison candidates: {}" and the same for
// "comparison sessions", or a candidate's, round's or score list's own error.
Result<std::vector<CandidateComparison>> get_candidate_comparison_data(db::DbState& db, std::int64_t role_id);

// The entries of get_candidate_comparison_data whose status is "active", in
// its order; its error unchanged.
Result<std::vector<CandidateComparison>> get_candidates_for_comparison(db::DbState& db, std::int64_t role_id);

}  // namespace dashboards

template <>
struct json::Record<dashboards::SessionSummary> {
  using R = dashboards::SessionSummary;
  static constexpr std::string_view name = "SessionSummary";
  static constexpr auto fields = std::make_tuple(
      json::required("session_id", &R::session_id), json::required("session_number", &R::session_number),
      json::required("session_type", &R::session_type), json::required("date", &R::date),
      json::required("status", &R::status), json::required("scores", &R::scores));
};

template <>
struct json::Record<dashboards::CandidateComparison> {
  using R = dashboards::CandidateComparison;
  static constexpr std::string_view name = "CandidateComparison";
  static constexpr auto fields = std::make_tuple(
      json::required("candidate_id", &R::candidate_id), json::required("name", &R::name),
      json::required("match_percentage", &R::match_percentage),
      json::required("experience_level", &R::experience_level), json::required("sessions", &R::sessions),
      json::required("overall_rubric", &R::overall_rubric), json::required("decision", &R::decision),
      json::required("decision_rationale", &R::decision_rationale), json::required("status", &R::status));
};

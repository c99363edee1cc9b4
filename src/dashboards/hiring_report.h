// The exportable hiring report of one role: a row per candidate with the
// resume match, pipeline stage, final decision and the latest unarchived
// round's score, decision and summary, and the role's tallies. Locks the
// database for the whole read, needs the permission "export_reports" and
// writes nothing, not even an audit row.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/db_state.h"
#include "json/record.h"

namespace dashboards {

struct RoleReportCandidateRow {
  std::int64_t candidate_id = 0;
  std::string name;
  std::string email;
  std::int32_t match_percentage = 0;
  std::string fit_category;
  std::string experience_level;
  std::string pipeline_stage;
  std::string final_decision;           // as stored: HIRE, REJECT, MORE INFO or ""
  std::optional<double> overall_score;  // "overall" of the latest round's final scores, when a number
  std::string session_decision;         // "" without a round
  std::string summary;                  // "" without a round
  bool is_archived = false;             // also true for a soft-deleted candidate
};

struct RoleHiringReport {
  std::int64_t role_id = 0;
  std::string role_title;
  std::string role_status;
  std::string generated_at;  // the database's datetime('now'); "" when it cannot be read
  std::int64_t total_candidates = 0;
  std::int64_t active_candidates = 0;  // total less archived
  std::int64_t archived_candidates = 0;
  std::int64_t hired_count = 0;
  std::int64_t rejected_count = 0;
  std::vector<RoleReportCandidateRow> candidates;  // newest first, soft-deleted and archived ones too
};

// The latest round is the unarchived one completed last, or while none is
// completed created last. A round that cannot be read leaves its candidate's
// score null and decision and summary "". Errors end the report whole: the
// permission refusal and fetch_role's error unchanged, "Failed to
// {prepare,query,read} role report candidates: {}", or fetch_candidate's error.
Result<RoleHiringReport> generate_role_report(db::DbState& db, std::int64_t role_id);

}  // namespace dashboards

template <>
struct json::Record<dashboards::RoleReportCandidateRow> {
  using R = dashboards::RoleReportCandidateRow;
  static constexpr std::string_view name = "RoleReportCandidateRow";
  static constexpr auto fields = std::make_tuple(
      json::required("candidate_id", &R::candidate_id), json::required("name", &R::name),
      json::required("email", &R::email), json::required("match_percentage", &R::match_percentage),
      json::required("fit_category", &R::fit_category), json::required("experience_level", &R::experience_level),
      json::required("pipeline_stage", &R::pipeline_stage), json::required("final_decision", &R::final_decision),
      json::optional("overall_score", &R::overall_score), json::required("session_decision", &R::session_decision),
      json::required("summary", &R::summary), json::required("is_archived", &R::is_archived));
};

template <>
struct json::Record<dashboards::RoleHiringReport> {
  using R = dashboards::RoleHiringReport;
  static constexpr std::string_view name = "RoleHiringReport";
  static constexpr auto fields = std::make_tuple(
      json::required("role_id", &R::role_id), json::required("role_title", &R::role_title),
      json::required("role_status", &R::role_status), json::required("generated_at", &R::generated_at),
      json::required("total_candidates", &R::total_candidates),
      json::required("active_candidates", &R::active_candidates),
      json::required("archived_candidates", &R::archived_candidates), json::required("hired_count", &R::hired_count),
      json::required("rejected_count", &R::rejected_count), json::required("candidates", &R::candidates));
};

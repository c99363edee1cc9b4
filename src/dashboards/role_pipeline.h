// One role's pipeline: each of its candidates beside their newest unarchived
// round, the active candidates by pipeline status, the scores, the most
// frequent gaps between resume and interview, and the days still needed.
//
// get_role_pipeline_dashboard only reads, checks no permission and holds the
// database lock for the whole call. A round's final scores or a resume
// analysis that does not parse is read as absent, never as an error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "db/db_state.h"
#include "json/record.h"

namespace dashboards {

// Candidates of the role whose status reads "active" and whose stored archive
// flag is 0, by pipeline_status.
struct PipelineStats {
  std::int64_t not_started = 0;
  std::int64_t in_progress = 0;
  std::int64_t pending_review = 0;
  std::int64_t completed = 0;
};

struct PipelineCandidate {
  std::int64_t id = 0;
  std::int64_t role_id = 0;
  std::string name;
  std::string email;
  bool resume_uploaded = false;    // a non-blank resume text or file path
  bool analysis_complete = false;  // a stored analysis that parses and holds no "error"
  std::string pipeline_status;     // completed, pending_review, in_progress, else not_started
  std::optional<std::int64_t> session_id;  // the newest unarchived round, finished or not
  bool report_available = false;          // the round has a report text or a completion time
  std::optional<double> overall_score;     // the round's final scores' numeric "overall"
  std::string decision;
  double duration_minutes = 0;
  std::string candidate_created_at;
  std::string session_created_at;  // "" without a round
  std::int64_t total_sessions_count = 0;
  std::string status;  // active, hired or rejected, read as a candidate record reads it
  bool is_archived = false;  // the archive flag, or the stage "deleted"
};

struct RolePipelineDashboard {
  PipelineStats stats;
  std::vector<PipelineCandidate> candidates;  // every candidate of the role, newest first
  std::optional<double> average_score;        // over every row with a score, archived ones included
  std::optional<std::string> strongest_candidate;
  std::vector<std::string> common_gaps;  // at most three
  std::optional<double> time_to_hire_days;
};

// Errors: "Role {} not found" for any failure to read the role's status;
// "Failed to prepare pipeline query: {}", "Failed to query role pipeline: {}",
// "Failed to read pipeline candidate: {}"; the lock's own.
Result<RolePipelineDashboard> get_role_pipeline_dashboard(db::DbState& db, std::int64_t role_id);

}  // namespace dashboards

template <>
struct json::Record<dashboards::PipelineStats> {
  using S = dashboards::PipelineStats;
  static constexpr std::string_view name = "PipelineStats";
  static constexpr auto fields =
      std::make_tuple(json::required("not_started", &S::not_started), json::required("in_progress", &S::in_progress),
                      json::required("pending_review", &S::pending_review), json::required("completed", &S::completed));
};

template <>
struct json::Record<dashboards::PipelineCandidate> {
  using C = dashboards::PipelineCandidate;
  static constexpr std::string_view name = "PipelineCandidate";
  static constexpr auto fields = std::make_tuple(
      json::required("id", &C::id), json::required("role_id", &C::role_id), json::required("name", &C::name),
      json::required("email", &C::email), json::required("resume_uploaded", &C::resume_uploaded),
      json::required("analysis_complete", &C::analysis_complete),
      json::required("pipeline_status", &C::pipeline_status), json::optional("session_id", &C::session_id),
      json::required("report_available", &C::report_available), json::optional("overall_score", &C::overall_score),
      json::required("decision", &C::decision), json::required("duration_minutes", &C::duration_minutes),
      json::required("candidate_created_at", &C::candidate_created_at),
      json::required("session_created_at", &C::session_created_at),
      json::required("total_sessions_count", &C::total_sessions_count), json::required("status", &C::status),
      json::required("is_archived", &C::is_archived));
};

template <>
struct json::Record<dashboards::RolePipelineDashboard> {
  using D = dashboards::RolePipelineDashboard;
  static constexpr std::string_view name = "RolePipelineDashboard";
  static constexpr auto fields = std::make_tuple(
      json::required("stats", &D::stats), json::required("candidates", &D::candidates),
      json::optional("average_score", &D::average_score),
      json::optional("strongest_candidate", &D::strongest_candidate),
      json::required("common_gaps", &D::common_gaps), json::optional("time_to_hire_days", &D::time_to_hire_days));
};

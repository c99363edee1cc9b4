// Candidates: one person applying for one role, one row of the candidates table.
//
// fetch_candidate is the one way the system reads a single candidate; every
// candidate reply and every record that embeds a candidate writes it as the
// Candidate record below. None of these functions locks: the caller holds the
// database lock and passes its connection.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db/sqlite.h"
#include "json/record.h"

namespace candidates {

struct Candidate {
  std::int64_t id = 0;
  std::int64_t role_id = 0;
  std::string name;
  std::string email;
  std::string resume_text;
  std::string resume_analysis_json;
  std::string sme_analysis_json;
  std::string resume_file_path;
  std::string status;  // active, rejected or hired, whatever the row holds
  std::string created_at;
  std::optional<std::int64_t> latest_session_id;  // the newest unarchived round, looked up at read time
  std::string manager_notes;
  std::string profile_json;
  std::string pipeline_stage;  // not_started, in_progress, pending_review, completed or deleted
  std::string status_changed_at;
  std::string previous_pipeline_stage;
  std::string preferred_language;  // en, ar or mixed
  std::int64_t total_sessions_count = 0;
  std::string session_history_json;
  std::string final_decision;
  std::optional<std::int64_t> final_decision_by;
  std::string final_decision_at;
  bool is_archived = false;  // also true for a soft-deleted candidate
  std::string analysis_error;
};

// The status a stored status text reads as: "hired" or "rejected" when it is
// that word after trimming and lowering ASCII letters, else "active".
std::string normalized_status(std::string_view stored);

// The 23 column expressions every candidate read selects from candidates.
extern const std::string_view kCandidateColumns;

// A Candidate from a row of kCandidateColumns and its newest round. Fails with
// the database layer's text when one of the first nine columns is NULL.
Result<Candidate> map_candidate(const db::Row& row, std::optional<std::int64_t> latest_session_id);

// The newest round of the candidate whose archived_at is empty, by creation
// time, the higher id on equal times; nullopt when there is none. Read from
// the sessions table every time: the cached column on the candidate lags.
// Fails with "Failed to lookup session: {}".
Result<std::optional<std::int64_t>> latest_session_id(db::Connection& connection, std::int64_t candidate_id);

// "Failed to fetch candidate {id}: {cause}" when it cannot be read ("Query
// returned no rows" for an unknown id); a failed round lookup comes unchanged.
Result<Candidate> fetch_candidate(db::Connection& connection, std::int64_t candidate_id);

// "Candidate {id} not found": a write's answer when no row has the id.
std::string candidate_not_found(std::int64_t candidate_id);

}  // namespace candidates

template <>
struct json::Record<candidates::Candidate> {
  using C = candidates::Candidate;
  static constexpr std::string_view name = "Candidate";
  static constexpr auto fields = std::make_tuple(
      json::required("id", &C::id), json::required("role_id", &C::role_id), json::required("name", &C::name),
      json::required("email", &C::email), json::required("resume_text", &C::resume_text),
      json::required("resume_analysis_json", &C::resume_analysis_json),
      json::required("sme_analysis_json", &C::sme_analysis_json),
      json::required("resume_file_path", &C::resume_file_path), json::required("status", &C::status),
      json::required("created_at", &C::created_at), json::optional("latest_session_id", &C::latest_session_id),
      json::required("manager_notes", &C::manager_notes), json::required("profile_json", &C::profile_json),
      json::required("pipeline_stage", &C::pipeline_stage),
      json::required("status_changed_at", &C::status_changed_at),
      json::required("previous_pipeline_stage", &C::previous_pipeline_stage),
      json::required("preferred_language", &C::preferred_language),
      json::required("total_sessions_count", &C::total_sessions_count),
      json::required("session_history_json", &C::session_history_json),
      json::required("final_decision", &C::final_decision),
      json::optional("final_decision_by", &C::final_decision_by),
      json::required("final_decision_at", &C::final_decision_at), json::required("is_archived", &C::is_archived),
      json::required("analysis_error", &C::analysis_error));
};

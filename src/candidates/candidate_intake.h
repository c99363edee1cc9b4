// Adding a candidate to a role and editing its data: name, e-mail and profile,
// the hiring manager's notes, the resume text, and its role. Each needs the
// active user's "add_candidate" permission and replies with the candidate as
// read back; only the creation is audited.
#pragma once

#include <cstdint>
#include <string>

#include "candidates/candidate.h"
#include "db/db_state.h"
#include "host/app_handle.h"
#include "text/value_normalizers.h"

namespace candidates {

struct CreateCandidateInput {
  std::int64_t role_id = 0;
  std::string name;
  std::string email;
  std::string resume_text;
  std::string resume_file_path;  // blank, or a file in the resumes folder
  std::string resume_analysis_json;
  std::string preferred_language = text::default_mixed_language();
};

struct UpdateCandidateProfileInput {
  std::int64_t candidate_id = 0;
  std::string name;
  std::string email;
  std::string profile_json;
};

struct UpdateCandidateNotesInput {
  std::int64_t candidate_id = 0;
  std::string manager_notes;
};

struct MoveCandidateInput {
  std::int64_t candidate_id = 0;
  std::int64_t new_role_id = 0;
};

// Into an active role only. A blank name or a resume path outside the resumes
// folder is refused before the database is touched.
Result<Candidate> create_candidate(host::AppHandle& app, db::DbState& db, const CreateCandidateInput& input);

// profile_json: blank stores "{}"; otherwise one complete JSON value, stored
// as the trimmed text. Name and JSON are checked before the database is touched.
Result<Candidate> update_candidate_profile(db::DbState& db, const UpdateCandidateProfileInput& input);

// The notes are stored exactly as sent.
Result<Candidate> update_candidate_manager_notes(db::DbState& db, const UpdateCandidateNotesInput& input);

// Only the text changes; analyses and the original file stay.
Result<Candidate> update_candidate_resume(db::DbState& db, std::int64_t candidate_id, const std::string& resume_text);

// Only the candidate's role changes: its state stays, and its rounds keep the
// role they were started under. The target role must be active.
Result<Candidate> move_candidate_to_role(db::DbState& db, const MoveCandidateInput& input);

}  // namespace candidates

template <>
struct json::Record<candidates::CreateCandidateInput> {
  using C = candidates::CreateCandidateInput;
  static constexpr std::string_view name = "CreateCandidateInput";
  static constexpr auto fields = std::make_tuple(
      json::required("role_id", &C::role_id), json::required("name", &C::name), json::required("email", &C::email),
      json::required("resume_text", &C::resume_text), json::defaulted("resume_file_path", &C::resume_file_path),
      json::defaulted("resume_analysis_json", &C::resume_analysis_json),
      json::defaulted("preferred_language", &C::preferred_language));
};

template <>
struct json::Record<candidates::UpdateCandidateProfileInput> {
  using C = candidates::UpdateCandidateProfileInput;
  static constexpr std::string_view name = "UpdateCandidateProfileInput";
  static constexpr auto fields =
      std::make_tuple(json::required("candidate_id", &C::candidate_id), json::required("name", &C::name),
                      json::required("email", &C::email), json::defaulted("profile_json", &C::profile_json));
};

template <>
struct json::Record<candidates::UpdateCandidateNotesInput> {
  using C = candidates::UpdateCandidateNotesInput;
  static constexpr std::string_view name = "UpdateCandidateNotesInput";
  static constexpr auto fields =
      std::make_tuple(json::required("candidate_id", &C::candidate_id), json::required("manager_notes", &C::manager_notes));
};

template <>
struct json::Record<candidates::MoveCandidateInput> {
  using C = candidates::MoveCandidateInput;
  static constexpr std::string_view name = "MoveCandidateInput";
  static constexpr auto fields =
      std::make_tuple(json::required("candidate_id", &C::candidate_id), json::required("new_role_id", &C::new_role_id));
};

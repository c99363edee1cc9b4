// The candidate profile view: the role, the candidate and all of its rounds in
// one reply, and a copy of the candidate's original resume in the user's
// Downloads folder. Neither checks a permission or writes to the database;
// both hold the database lock for their whole run, the file copy included.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "candidates/candidate.h"
#include "db/db_state.h"
#include "host/app_handle.h"
#include "roles/roles.h"
#include "sessions/session.h"

namespace dashboards {

struct CandidateProfilePayload {
  roles::Role role;
  candidates::Candidate candidate;
  std::vector<sessions::Session> sessions;  // archived ones included, by round number, then id
};

// Fails with "Candidate {} does not belong to role {}" before the role is read.
Result<CandidateProfilePayload> get_candidate_profile(db::DbState& db, std::int64_t role_id,
                                                      std::int64_t candidate_id);

// Copies the stored resume file, which must be a regular file (or a link to
// one) inside the resumes folder, to "{name}-{file name}" in the Downloads
// folder, "/" and control characters made "-" (platform::file_name_from_text)
// and shortened, its extension kept, to what the folder's file system holds
// (platform::fitted_file_name), replacing an earlier copy; the path of the
// copy. The copy reads the file by
// the resolved path that passed the check, and is written to a private file
// renamed over the name, so a link planted there is replaced, not followed.
// The database lock is held only to read the candidate, never for the copy.
Result<std::string> download_candidate_resume(host::AppHandle& app, db::DbState& db, std::int64_t candidate_id);

}  // namespace dashboards

template <>
struct json::Record<dashboards::CandidateProfilePayload> {
  using P = dashboards::CandidateProfilePayload;
  static constexpr std::string_view name = "CandidateProfilePayload";
  static constexpr auto fields = std::make_tuple(json::required("role", &P::role),
                                                 json::required("candidate", &P::candidate),
                                                 json::required("sessions", &P::sessions));
};

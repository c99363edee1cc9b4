// What the report view loads: one round together with its candidate and the
// role the round was run for.
//
// Both readers need "view_reports", hold the database lock for their whole
// body and write nothing.
#pragma once

#include <cstdint>

#include "candidates/candidate.h"
#include "db/db_state.h"
#include "json/record.h"
#include "roles/roles.h"
#include "sessions/session.h"

namespace sessions {

struct CandidateReportPayload {
  roles::Role role;
  candidates::Candidate candidate;
  Session session;
};

// The given round of the candidate ("Session does not belong to this
// candidate" for another candidate's round). The role is the round's own when
// it recorded one (role_id >= 1), else role_id: a candidate moved since the
// round still shows the role the round was run for.
Result<CandidateReportPayload> get_session_report(db::DbState& db, std::int64_t role_id, std::int64_t candidate_id,
                                                  std::int64_t session_id);

// The candidate of role_id ("Candidate {c} does not belong to role {r}"
// otherwise) with its latest completed unarchived round, by completion time,
// then the higher id; with none, its newest unarchived round; with none at
// all, "No interview session found for candidate {c}".
Result<CandidateReportPayload> get_candidate_report(db::DbState& db, std::int64_t role_id, std::int64_t candidate_id);

}  // namespace sessions

template <>
struct json::Record<sessions::CandidateReportPayload> {
  using P = sessions::CandidateReportPayload;
  static constexpr std::string_view name = "CandidateReportPayload";
  static constexpr auto fields =
      std::make_tuple(json::required("role", &P::role), json::required("candidate", &P::candidate),
                      json::required("session", &P::session));
};

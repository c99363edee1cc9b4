/*
 * Gathers a role, a candidate and a round into one payload, from a round the caller names or from
 * one chosen here. Both readers run inside team::as_permitted and stop at the first failed read,
 * so no partly filled payload is returned. The choice of round goes through
 * latest_completed_session_id first and falls back on the id that the candidate record carries.
 */
#include "sessions/report_payload.h"

#include <optional>
#include <string>

#include "team/permitted.h"

namespace sessions {
namespace {

constexpr std::string_view kViewReports = "view_reports";

// A completed_at of blanks counts as not completed.
constexpr std::string_view kLatestCompletedRound =
    "SELECT id FROM sessions WHERE candidate_id = ?1 AND TRIM(COALESCE(completed_at, '')) != '' "
    "AND COALESCE(archived_at, '') = '' ORDER BY datetime(completed_at) DESC, id DESC LIMIT 1";

// No matching round is an empty optional, not an error, which lets the caller fall back. A
// completed_at that SQLite's datetime cannot read becomes NULL and sorts last in descending order,
// so it wins only when no round has a readable time.
Result<std::optional<std::int64_t>> latest_completed_session_id(db::Connection& connection, std::int64_t candidate_id) {
  std::optional<std::int64_t> found;
  Result<void> read = connection.for_each_row(kLatestCompletedRound, {candidate_id}, [&](const db::Row& row) {
    Result<std::int64_t> id = row.integer(0);
    if (!id) return Result<void>(error(id.error()));
    // LIMIT 1 means this runs at most once, so no later row can replace the id.
    found = *id;
    return Result<void>();
  });
  if (!read) return error("Failed to find completed session: " + read.error());
  return found;
}

}  // namespace

Result<CandidateReportPayload> get_session_report(db::DbState& db, std::int64_t role_id, std::int64_t candidate_id,
                                                  std::int64_t session_id) {
  return team::as_permitted<CandidateReportPayload>(
      db, kViewReports, [&](db::Connection& connection, const team::UserProfile&) -> Result<CandidateReportPayload> {
        Result<candidates::Candidate> candidate = candidates::fetch_candidate(connection, candidate_id);
        if (!candidate) return error(candidate.error());
        Result<Session> session = fetch_session(connection, session_id);
        if (!session) return error(session.error());
        // Both ids come from the caller and each exists on its own; this ties them together so
        // that one candidate's report cannot show another's round.
        if (session->candidate_id != candidate_id) return error("Session does not belong to this candidate");
        // A round with role_id 7 loads role 7 whatever the argument says; one with role_id 0 loads
        // the argument's role. The candidate's current role is not compared here, unlike in
        // get_candidate_report.
        Result<roles::Role> role = roles::fetch_role(connection, session->role_id >= 1 ? session->role_id : role_id);
        if (!role) return error(role.error());
        // The values follow the member order of CandidateReportPayload: role, candidate, session.
        // They are moved, so the three locals must not be used afterwards.
        return CandidateReportPayload{std::move(*role), std::move(*candidate), std::move(*session)};
      });
}

Result<CandidateReportPayload> get_candidate_report(db::DbState& db, std::int64_t role_id, std::int64_t candidate_id) {
  return team::as_permitted<CandidateReportPayload>(
      db, kViewReports, [&](db::Connection& connection, const team::UserProfile&) -> Result<CandidateReportPayload> {
        Result<candidates::Candidate> candidate = candidates::fetch_candidate(connection, candidate_id);
        if (!candidate) return error(candidate.error());
        // Checked before the role and round are read, so a mismatch gives this message even when
        // role_id names no role.
        if (candidate->role_id != role_id) {
          return error("Candidate " + std::to_string(candidate_id) + " does not belong to role " +
                       std::to_string(role_id));
        }
        Result<roles::Role> role = roles::fetch_role(connection, role_id);
        if (!role) return error(role.error());

        Result<std::optional<std::int64_t>> completed = latest_completed_session_id(connection, candidate_id);
        if (!completed) return error(completed.error());
        // Both sides may be empty: the completed round wins, then latest_session_id, and only when
        // neither holds an id does the next check report that there is no session.
        const std::optional<std::int64_t> session_id = *completed ? *completed : candidate->latest_session_id;
        if (!session_id) {
          return error("No interview session found for candidate " + std::to_string(candidate_id));
        }
        Result<Session> session = fetch_session(connection, *session_id);
        if (!session) return error(session.error());
        return CandidateReportPayload{std::move(*role), std::move(*candidate), std::move(*session)};
      });
}

}  // namespace sessions

/*
 * Reads candidates one at a time or as a role's list, and writes the outcome of a resume analysis.
 * The reads take the lock themselves and hold it until they return, while the writes run on a
 * connection whose caller already has it. The two writes share the analysis_error column: one
 * fills it, the other empties it as it stores new analyses.
 */
#include "candidates/candidate_store.h"

#include <optional>
#include <string>
#include <utility>

namespace candidates {

Result<Candidate> get_candidate(db::DbState& db, std::int64_t id) {
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  return fetch_candidate(**locked, id);
}

// Two statements share the work: one yields sorted ids, the other is prepared once and rebound for
// each id. datetime() brings stored times to one form before comparing: as bare text, "T10:00"
// would sort above " 11:00" on the same day, because "T" follows the space.
Result<std::vector<Candidate>> list_candidates_for_role(db::DbState& db, std::int64_t role_id) {
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  db::Connection& connection = **locked;

  // Sorting whole rows would push every resume through SQLite's sorter; sort
  // the ids alone, then read each row by its key.
  Result<db::Statement> order = connection.prepare(
      "SELECT id FROM candidates WHERE role_id = ?1 ORDER BY datetime(created_at) DESC, id DESC");
  if (!order) return error("Failed to prepare list_candidates: " + order.error());
  Result<db::Statement> read =
      connection.prepare("SELECT " + std::string(kCandidateColumns) + " FROM candidates WHERE id = ?1");
  if (!read) return error("Failed to prepare list_candidates: " + read.error());
  if (Result<void> bound = order->bind({role_id}); !bound) return error("Failed to query candidates: " + bound.error());

  std::vector<std::int64_t> ids;
  for (;;) {
    Result<bool> has_row = order->step();
    if (!has_row) return error("Failed to read candidate: " + has_row.error());
    if (!*has_row) break;
    Result<std::int64_t> id = order->row().integer(0);
    if (!id) return error("Failed to read candidate: " + id.error());
    ids.push_back(*id);
  }

  std::vector<Candidate> candidates;
  candidates.reserve(ids.size());
  for (const std::int64_t id : ids) {
    Result<void> bound = read->bind({id});
    // A failed bind is turned into a failed step, so the one check below covers both.
    Result<bool> has_row = bound ? read->step() : Result<bool>(error(bound.error()));
    if (!has_row) return error("Failed to read candidate: " + has_row.error());
    // The id was read under this same lock, so a missing row fails the whole list instead of being
    // skipped.
    if (!*has_row) return error("Failed to read candidate: Query returned no rows");
    // The latest session is passed as nullopt here and filled in below by its own lookup.
    Result<Candidate> candidate = map_candidate(read->row(), std::nullopt);
    if (!candidate) return error("Failed to read candidate: " + candidate.error());
    // One lookup per row inside the lock, so the list shows one state of the rounds.
    Result<std::optional<std::int64_t>> latest = latest_session_id(connection, id);
    if (!latest) return error(latest.error());
    candidate->latest_session_id = *latest;
    candidates.push_back(std::move(*candidate));
  }
  return candidates;
}

// One UPDATE sets all three columns, so a row cannot hold new analyses beside an old error.
Result<void> update_candidate_sme_analysis(db::Connection& connection, std::int64_t candidate_id,
                                           std::string_view sme_analysis_json, std::string_view resume_analysis_json) {
  Result<std::int64_t> updated = connection.execute(
      "UPDATE candidates SET sme_analysis_json = ?1, resume_analysis_json = ?2, analysis_error = '' WHERE id = ?3",
      {sme_analysis_json, resume_analysis_json, candidate_id});
  if (!updated) return error("Failed to save SME analysis: " + updated.error());
  return {};
}

Result<void> mark_candidate_analysis_pending(db::Connection& connection, std::int64_t candidate_id,
                                             std::string_view message) {
  Result<std::int64_t> updated =
      connection.execute("UPDATE candidates SET analysis_error = ?1 WHERE id = ?2", {message, candidate_id});
  if (!updated) return error("Failed to mark analysis pending: " + updated.error());
  return {};
}

}  // namespace candidates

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

Result<std::vector<Candidate>> list_candidates_for_role(db::DbState& db, std::int64_t role_id) {
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  db::Connection& connection = **locked;

  Result<db::Statement> list =
      connection.prepare("SELECT " + std::string(kCandidateColumns) +
                         " FROM candidates WHERE role_id = ?1 ORDER BY datetime(created_at) DESC, id DESC");
  if (!list) return error("Failed to prepare list_candidates: " + list.error());
  if (Result<void> bound = list->bind({role_id}); !bound) return error("Failed to query candidates: " + bound.error());

  std::vector<Candidate> candidates;
  for (;;) {
    Result<bool> has_row = list->step();
    if (!has_row) return error("Failed to read candidate: " + has_row.error());
    if (!*has_row) break;
    Result<Candidate> candidate = map_candidate(list->row(), std::nullopt);
    if (!candidate) return error("Failed to read candidate: " + candidate.error());
    // One lookup per row inside the lock, so the list shows one state of the rounds.
    Result<std::optional<std::int64_t>> latest = latest_session_id(connection, candidate->id);
    if (!latest) return error(latest.error());
    candidate->latest_session_id = *latest;
    candidates.push_back(std::move(*candidate));
  }
  return candidates;
}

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

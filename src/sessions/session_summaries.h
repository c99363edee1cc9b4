// The round history kept on each candidate row: total_sessions_count,
// latest_session_id and session_history_json, recomputed from the candidate's
// sessions whose archived_at is empty, ordered by round number, then id.
#pragma once

#include <cstdint>
#include <span>

#include "db/sqlite.h"

namespace sessions {

// REQUIRES: the caller holds the database lock. A candidate id without a row
// changes nothing.
Result<void> refresh_candidate_session_summary(db::Connection& connection, std::int64_t candidate_id);

// Refreshes every candidate in turn; the first error stops it, candidates
// refreshed before keeping their new values.
Result<void> refresh_all_candidate_session_summaries(db::Connection& connection);

// The same for the candidates given, in their order.
Result<void> refresh_candidate_session_summaries(db::Connection& connection,
                                                 std::span<const std::int64_t> candidate_ids);

}  // namespace sessions

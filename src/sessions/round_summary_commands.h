// The two commands over round summaries: reading the digest of a candidate's
// earlier finished rounds, and storing the summary of one round that the
// digest prefers to the round's transcript and AI summaries. Each holds the
// database lock for its whole body.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "db/db_state.h"

namespace sessions {

// The digest of previous_sessions.h. Checks no permission and does not check
// that the candidate exists (an unknown one has no finished rounds).
Result<std::string> get_previous_sessions_summary(db::DbState& db, std::int64_t candidate_id,
                                                  std::optional<std::int64_t> exclude_session_id);

// Stores summary, trimmed, as the round's own summary; a blank one clears it.
// Open to the round's interviewer and administrators (action
// "score_candidate"). The candidate's round history holds no summary and is
// left alone.
Result<void> update_session_summary(db::DbState& db, std::int64_t session_id, const std::string& summary);

}  // namespace sessions

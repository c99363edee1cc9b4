// The two read commands of interview rounds. Each takes the database lock for
// its whole body; neither checks a permission or writes anything.
#pragma once

#include <cstdint>
#include <vector>

#include "db/db_state.h"
#include "sessions/session.h"

namespace sessions {

// The round as fetch_session reads it.
Result<Session> get_session(db::DbState& db, std::int64_t session_id);

// Every round of the candidate, archived ones included, by round number, then
// id; [] for a candidate without rounds. An unknown candidate is an error (the
// candidate reader's text), not an empty list.
Result<std::vector<Session>> list_sessions(db::DbState& db, std::int64_t candidate_id);

}  // namespace sessions

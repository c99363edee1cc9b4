// Hiding a finished round from the candidate's round history and bringing it
// back. Both need the action "archive_candidate", hold the database lock for
// their whole body and write no audit row. The round's update and the
// candidate's round history change together or not at all; the reply is the
// round as fetch_session reads it afterwards.
#pragma once

#include <cstdint>

#include "db/db_state.h"
#include "sessions/session.h"

namespace sessions {

// Refuses an open round ("End the interview before archiving this session");
// an archived round is archived again with a new time.
Result<Session> archive_session(db::DbState& db, std::int64_t session_id);

// Clears the archive time; the status follows the end time alone: "completed"
// when the round has one, "in_progress" when not, archived before or not.
Result<Session> restore_session(db::DbState& db, std::int64_t session_id);

}  // namespace sessions

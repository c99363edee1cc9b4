// Re-opening an unfinished interview round: its interview context rebuilt
// from the stored round, the candidate and the role, so that the overlay can
// show it again. Nothing is written and the AI service is not asked.
#pragma once

#include <cstdint>

#include "db/db_state.h"
#include "sessions/interview_context.h"

namespace sessions {

// Needs the action "start_interview" and, but for an administrator, to be the
// round's interviewer. Refuses a completed round ("This interview is already
// completed") and an archived one ("Archived sessions cannot be resumed"),
// whatever the status says otherwise. The round keeps its own role, whatever
// that role's status now; a round without one takes the candidate's.
Result<InterviewContext> resume_interview_session(db::DbState& db, std::int64_t session_id);

}  // namespace sessions

// Starting a candidate's next interview round with twelve questions fitted to
// the candidate's resume, asked of the AI service; the role's stored bank
// stands in when the service fails or answers with fewer questions.
//
// The database lock is held for two stretches, before and after the request,
// never while it is outstanding. The second stretch reads the candidate and
// the role again and numbers the round then, so a role closed, a candidate
// soft-deleted or a round started or created meanwhile is noticed before
// anything is written.
#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

#include "db/db_state.h"
#include "sessions/interview_context.h"

namespace sessions {

// Needs the action "start_interview". Opens the round (see open_round),
// audits it and replies with its interview context. A blank or absent
// interviewer name is the user's, a blank or absent language is derived from
// the candidate and the role, and a planned length that does not round to 15,
// 30, 45 or 60 minutes is the default of the round's type. A cancelled
// command writes nothing.
Result<InterviewContext> start_interview_session(db::DbState& db, std::int64_t candidate_id,
                                                 const std::optional<std::string>& session_type,
                                                 const std::optional<std::string>& interviewer_name,
                                                 const std::optional<std::string>& suggestion_language,
                                                 std::optional<double> planned_duration_minutes,
                                                 const std::stop_token& stop);

}  // namespace sessions

// Creating a candidate's next interview round without the AI service: its
// questions are the role's stored bank for the user's question mode, and its
// language and planned length keep their column defaults (read back as "en"
// and the default length of the round's type).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "db/db_state.h"

namespace sessions {

// Needs the action "start_interview" and holds the database lock throughout.
// A requested number of 0 or less means the next one; any other must be the
// next ("Next interview must be Round {next}"). Opens the round (see
// open_round), audits it and replies with its id.
Result<std::int64_t> create_session(db::DbState& db, std::int64_t candidate_id, std::int64_t session_number,
                                    const std::string& session_type,
                                    const std::optional<std::string>& interviewer_name);

}  // namespace sessions

// Who conducts an interview: the interviewer type derived from the user's
// role, and the interview mode an administrator may choose for themself. The
// type names themselves are checked by text/interviewer_type.h.
#pragma once

#include <string>
#include <string_view>

#include "db/db_state.h"
#include "team/user_profile.h"

namespace team {

// A non-admin interviews as their stored role; an admin as "admin", or as the
// type their stored interview mode names.
// REQUIRES: the caller holds the database lock.
Result<std::string> effective_interviewer_type(db::Connection& connection, const UserProfile& user);

// "auto" for an administrator without a chosen type, else the type; the stored
// role for everybody else.
Result<std::string> get_admin_interview_mode(db::DbState& db);

// Stores the active administrator's mode ("auto", "recruiter", "interviewer"
// or "hiring_manager"; "admin" means "auto") and replies with it.
Result<std::string> set_admin_interview_mode(db::DbState& db, const std::string& mode);

}  // namespace team

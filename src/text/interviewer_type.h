// The interviewer types: who conducts an interview, as the page, the stored
// users and rounds, and the AI prompts name it. Pure functions of text.
#pragma once

#include <string>
#include <string_view>

#include "common/result.h"

namespace text {

// "admin", "recruiter", "interviewer" or "hiring_manager": trimmed, ASCII
// lower-cased, blanks turned into "_"; anything else fails with
// "Role must be recruiter, hiring_manager, admin, or interviewer".
Result<std::string> normalize_interviewer_type(std::string_view role);

// True for the types an administrator may choose to interview as:
// "recruiter", "interviewer" and "hiring_manager", exactly.
bool is_chosen_interviewer_type(std::string_view value);

}  // namespace text

/*
 * Folds a role to one spelling, so that " Hiring Manager " becomes "hiring_manager", then accepts
 * it when it equals "admin" or one of the choosable types; the choosable test compares exactly and
 * folds nothing itself.
 */
#include "text/interviewer_type.h"

#include <algorithm>

#include "text/text.h"

namespace text {

Result<std::string> normalize_interviewer_type(std::string_view role) {
  std::string normalized = ascii_lowercase(trim(role));
  std::replace(normalized.begin(), normalized.end(), ' ', '_');
  if (normalized == "admin" || is_chosen_interviewer_type(normalized)) return normalized;
  return error("Role must be recruiter, hiring_manager, admin, or interviewer");
}

bool is_chosen_interviewer_type(std::string_view value) {
  return value == "recruiter" || value == "interviewer" || value == "hiring_manager";
}

}  // namespace text

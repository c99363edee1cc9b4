// The built-in permission matrix: which user role may perform which action.
//
// The table role_permissions is rewritten from it at every start; the checks
// read the table.
#pragma once

#include <array>
#include <string_view>

namespace team {

inline constexpr std::array<std::string_view, 4> kUserRoles = {"admin", "recruiter", "hiring_manager", "interviewer"};

inline constexpr std::array<std::string_view, 14> kPermissionActions = {
    "create_roles",    "edit_roles",     "delete_roles",       "view_candidates", "add_candidate",
    "archive_candidate", "delete_candidate", "start_interview", "score_candidate", "view_reports",
    "edit_others_scores", "final_decision",  "manage_users",      "export_reports"};

// Whether the matrix grants action to user_role; false for names outside it.
bool default_permission(std::string_view user_role, std::string_view action);

}  // namespace team

/*
 * Answers from a fixed table whether a role may perform an action by default. default_permission
 * finds the action's row and the role's position in kUserRoles, then reads the flag where they
 * meet.
 */
#include "team/permission_matrix.h"

#include <algorithm>

namespace team {
namespace {

struct Grant {
  std::string_view action;
  // In the order of kUserRoles: admin, recruiter, hiring_manager, interviewer.
  std::array<bool, 4> allowed;
};

// A new action needs its row here and a larger array size; without a row it is refused to every
// role, admin included.
constexpr std::array<Grant, 14> kMatrix = {{
    {"create_roles", {true, true, false, false}},
    {"edit_roles", {true, true, false, false}},
    {"delete_roles", {true, false, false, false}},
    {"view_candidates", {true, true, true, true}},
    {"add_candidate", {true, true, true, false}},
    {"archive_candidate", {true, true, false, false}},
    {"delete_candidate", {true, false, false, false}},
    {"start_interview", {true, true, true, true}},
    {"score_candidate", {true, true, true, true}},
    {"view_reports", {true, true, true, true}},
    {"edit_others_scores", {true, false, false, false}},
    {"final_decision", {true, false, true, false}},
    {"manage_users", {true, false, false, false}},
    {"export_reports", {true, true, true, false}},
}};

}  // namespace

bool default_permission(std::string_view user_role, std::string_view action) {
  const auto role = std::find(kUserRoles.begin(), kUserRoles.end(), user_role);
  const auto grant = std::find_if(kMatrix.begin(), kMatrix.end(), [&](const Grant& g) { return g.action == action; });
  // Unknown roles and actions are refused, and this must come before the line below, which
  // dereferences both results.
  if (role == kUserRoles.end() || grant == kMatrix.end()) return false;
  // For "final_decision", "hiring_manager" is at position 2 and gets true, while "recruiter" at 1
  // gets false. Reordering kUserRoles without the columns would hand out the wrong rights.
  return grant->allowed[static_cast<std::size_t>(role - kUserRoles.begin())];
}

}  // namespace team

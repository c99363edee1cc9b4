/*
 * Checks who may perform which action, by the authorize_action command and by calling the
 * functions beneath it. The command first refuses unknown action names, then takes the database
 * lock, then looks at the active user's role. The session check adds ownership to the role: a user
 * who is not an administrator must also be the session's interviewer.
 */
#include "team/permissions.h"

#include <gtest/gtest.h>

#include "support/team_fixture.h"

namespace {

using testing_support::scalar;

class PermissionsTest : public testing_support::TeamFixture {};

TEST_F(PermissionsTest, TheWholeMatrixThroughAuthorizeAction) {
  // The order matters: roles[r], ids[r] and the letter allowed[r] all stand for the same role.
  const std::vector<std::string> roles = {"admin", "recruiter", "hiring_manager", "interviewer"};
  // action: which of admin, recruiter, hiring_manager, interviewer may perform it
  const std::vector<std::pair<std::string, std::string>> matrix = {
      {"create_roles", "YY--"},    {"edit_roles", "YY--"},       {"delete_roles", "Y---"},
      {"view_candidates", "YYYY"}, {"add_candidate", "YYY-"},    {"archive_candidate", "YY--"},
      {"delete_candidate", "Y---"}, {"start_interview", "YYYY"}, {"score_candidate", "YYYY"},
      {"view_reports", "YYYY"},    {"edit_others_scores", "Y---"}, {"final_decision", "Y-Y-"},
      {"manage_users", "Y---"},    {"export_reports", "YYY-"},
  };
  std::vector<std::int64_t> ids = {first_admin()};
  for (std::size_t i = 1; i < roles.size(); ++i) ids.push_back(add_user("User " + roles[i], roles[i]));

  for (std::size_t r = 0; r < roles.size(); ++r) {
    become(ids[r]);
    for (const auto& [action, allowed] : matrix) {
      const std::string args = R"({"action":")" + action + R"("})";
      // For delete_roles, "Y---", index 0 lets admin through, and index 1 expects "403 Forbidden:
      // recruiter cannot perform delete_roles". Four roles by 14 actions make 56 checks.
      if (allowed[r] == 'Y') {
        EXPECT_EQ(ok("authorize_action", args), true) << roles[r] << " " << action;
      } else {
        EXPECT_EQ(fails("authorize_action", args), "403 Forbidden: " + roles[r] + " cannot perform " + action);
      }
    }
  }
}

TEST_F(PermissionsTest, RefusalsBeforeAnyUserOrForUnknownActions) {
  EXPECT_EQ(fails("authorize_action", R"({"action":"export_reports"})"), "403 Forbidden: complete user setup first");
  // The action is checked before the database lock is even taken.
  poison_database_lock();
  // An unknown name gets its own answer despite the poisoned lock, and letter case counts. The
  // known name in the last check goes on to the lock and fails there.
  EXPECT_EQ(fails("authorize_action", R"({"action":"export"})"), "403 Forbidden: unknown permission action");
  EXPECT_EQ(fails("authorize_action", R"({"action":"Export_reports"})"), "403 Forbidden: unknown permission action");
  EXPECT_EQ(fails("authorize_action", R"({"action":"export_reports"})"),
            "DB lock poisoned: poisoned lock: another task failed inside");
}

TEST_F(PermissionsTest, MisspeltActionsAndOldRolesAreRefusedByName) {
  first_admin();
  // The function does not tell an unknown action from a forbidden one. The name lacks the final s
  // of delete_roles, so even an administrator is refused.
  EXPECT_EQ(team::require_permission(connection(), "delete_role").error(),
            "403 Forbidden: admin cannot perform delete_role");
  // view_reports is open to all four known roles, so only the unknown role can cause this refusal.
  ASSERT_TRUE(connection().execute("UPDATE users SET role = 'owner'"));
  EXPECT_EQ(team::require_permission(connection(), "view_reports").error(),
            "403 Forbidden: owner cannot perform view_reports");
}

TEST_F(PermissionsTest, SessionOwnersAndAdministratorsMayEditASession) {
  const std::int64_t admin = first_admin();
  const std::int64_t recruiter = add_user("Rae", "recruiter");
  const std::int64_t other = add_user("Oz", "recruiter");
  ASSERT_TRUE(connection().execute_batch(R"SQL(
INSERT INTO roles (id, title, seniority, jd_text) VALUES (1, 'QA', 'mid', 'jd');
INSERT INTO candidates (id, role_id, name) VALUES (1, 1, 'Ann');
)SQL"));
  // Session 1 belongs to the recruiter, 2 to another recruiter and 3 to nobody.
  ASSERT_TRUE(connection().execute("INSERT INTO sessions (id, candidate_id, interviewer_id) VALUES (1, 1, ?1), (2, 1, ?2), (3, 1, NULL)",
                                   {recruiter, other}));

  become(recruiter);
  EXPECT_TRUE(team::require_session_owner_or_admin(connection(), 1, "score_candidate"));
  EXPECT_EQ(team::require_session_owner_or_admin(connection(), 2, "score_candidate").error(),
            "403 Forbidden: only the session interviewer or admin may edit this report");
  // A session without an interviewer matches no user, so only an administrator may edit it.
  EXPECT_EQ(team::require_session_owner_or_admin(connection(), 3, "score_candidate").error(),
            "403 Forbidden: only the session interviewer or admin may edit this report");
  EXPECT_EQ(team::require_session_owner_or_admin(connection(), 99, "score_candidate").error(), "Session 99 not found");
  // The recruiter owns session 1, so it is the role that refuses here: ownership does not replace
  // the permission.
  EXPECT_EQ(team::require_session_owner_or_admin(connection(), 1, "final_decision").error(),
            "403 Forbidden: recruiter cannot perform final_decision");

  become(admin);
  // Administrators pass without the session being looked for, even for 99, which does not exist.
  // Success therefore does not prove that there is such a session.
  for (std::int64_t session : {1, 2, 3, 99}) {
    EXPECT_TRUE(team::require_session_owner_or_admin(connection(), session, "score_candidate")) << session;
  }
  // The checks themselves write nothing to the audit log. Rows from saving users are left out of
  // the count.
  EXPECT_EQ(scalar(connection(), "SELECT COUNT(*) FROM audit_logs WHERE action != 'save_team_user'"), "0");
}

}  // namespace

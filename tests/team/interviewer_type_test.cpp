/*
 * Checks which type a user interviews as: an administrator may store a choice, while other users
 * go by their role. The commands set and read the choice, and effective_interviewer_type is asked
 * beside them, because it answers admin where the command says auto.
 */
#include "team/interviewer_type.h"

#include <gtest/gtest.h>

#include "support/team_fixture.h"
#include "team/users.h"

namespace {

class AdminInterviewModeTest : public testing_support::TeamFixture {};

TEST_F(AdminInterviewModeTest, AnAdministratorChoosesTheTypeTheyInterviewAs) {
  EXPECT_EQ(fails("get_admin_interview_mode"), "403 Forbidden: complete user setup first");
  first_admin();
  EXPECT_EQ(ok("get_admin_interview_mode"), "auto");
  EXPECT_EQ(ok("set_admin_interview_mode", R"({"mode":" Recruiter "})"), "recruiter");
  EXPECT_EQ(ok("get_admin_interview_mode"), "recruiter");
  auto admin = team::current_user(connection());
  // The same user value is used again below and gives admin there, so the choice is looked up in
  // the database on each call.
  EXPECT_EQ(*team::effective_interviewer_type(connection(), **admin), "recruiter");

  EXPECT_EQ(fails("set_admin_interview_mode", R"({"mode":"hiring manager"})"), "Invalid admin interview mode");
  EXPECT_EQ(fails("set_admin_interview_mode", R"({"mode":""})"), "Invalid admin interview mode");
  // An administrator's own role counts as no override, so it comes back as auto.
  EXPECT_EQ(ok("set_admin_interview_mode", R"({"mode":"ADMIN"})"), "auto");
  EXPECT_EQ(ok("get_admin_interview_mode"), "auto");
  EXPECT_EQ(*team::effective_interviewer_type(connection(), **admin), "admin");
  // The two refused modes leave no audit row.
  EXPECT_EQ(testing_support::scalar(connection(), "SELECT group_concat(details) FROM audit_logs "
                                                  "WHERE action = 'set_interview_mode'"),
            "recruiter,auto");
}

TEST_F(AdminInterviewModeTest, HandWrittenModesAndOtherRoles) {
  first_admin();
  // The key ends in the user's id. Input is trimmed but a stored value is not, so the leading
  // space makes this one unknown and it reads as auto.
  ASSERT_TRUE(connection().execute(
      "INSERT OR REPLACE INTO app_settings (key, value) VALUES ('admin_interview_mode_override:1', ' recruiter')"));
  EXPECT_EQ(ok("get_admin_interview_mode"), "auto");

  const std::int64_t recruiter = add_user("Rae", "recruiter");
  become(recruiter);
  EXPECT_EQ(fails("set_admin_interview_mode", R"({"mode":"interviewer"})"),
            "403 Forbidden: recruiter cannot perform manage_users");
  EXPECT_EQ(ok("get_admin_interview_mode"), "recruiter");

  // A role outside the known four is passed through unchanged.
  ASSERT_TRUE(connection().execute("UPDATE users SET role = 'sourcer' WHERE id = ?1", {recruiter}));
  auto user = team::current_user(connection());
  EXPECT_EQ(*team::effective_interviewer_type(connection(), **user), "sourcer");
}

}  // namespace

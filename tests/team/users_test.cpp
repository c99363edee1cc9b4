/*
 * Follows users from first setup through editing, switching and removal, mostly by command, and
 * checks the replies against the tables. The tests build on one active user, kept in app_settings,
 * whose role decides what the commands allow. Two rules run through them: at least one
 * administrator must remain, and only real changes to the team are audited. The tables at the end
 * cover the environment variable that enables role switching and the spelling of role names.
 */
#include "team/users.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/team_fixture.h"
#include "text/interviewer_type.h"

namespace {

using testing_support::rows;
using testing_support::scalar;
using Rows = std::vector<std::vector<std::string>>;

class UsersTest : public testing_support::TeamFixture {
 protected:
  // The count comes back as text, so it is compared with strings such as "2".
  std::string audit_rows() { return scalar(connection(), "SELECT COUNT(*) FROM audit_logs"); }
};

TEST_F(UsersTest, FirstRunCreatesTheActiveUserWithTheRoleTheyChose) {
  EXPECT_EQ(ok("get_user_profile"), nullptr);
  // Name and email lose their outer white space, the newline included. The role is lower-cased and
  // its space becomes an underscore.
  const ipc::Json user =
      ok("upsert_user_profile", R"({"input":{"name":"  Hana  ","email":" h@example.com\n","role":"Hiring Manager"}})");
  EXPECT_EQ(user["id"], 1);
  EXPECT_EQ(user["name"], "Hana");
  EXPECT_EQ(user["email"], "h@example.com");
  EXPECT_EQ(user["role"], "hiring_manager");
  // The first user has no creator, since nobody was there before them.
  EXPECT_EQ(user["created_by"], nullptr);
  const auto reply = testing_support::invoke(dispatcher, "get_user_profile");
  EXPECT_TRUE(
      reply.json.starts_with(R"({"id":1,"name":"Hana","email":"h@example.com","role":"hiring_manager","created_by":null,)"))
      << reply.json;
  // First setup is not audited.
  EXPECT_EQ(audit_rows(), "0");
}

TEST_F(UsersTest, InputIsCheckedBeforeTheDatabase) {
  // Any step that reached the database would now report the poisoned lock, so the messages below
  // prove that the input is checked earlier.
  poison_database_lock();
  // U+00A0 is a no-break space. It is trimmed like a plain one, which leaves the name empty.
  EXPECT_EQ(fails("upsert_user_profile", R"({"input":{"name":" \u00a0","email":"","role":"admin"}})"),
            "Name is required");
  EXPECT_EQ(fails("upsert_user_profile", R"({"input":{"name":"A","email":"","role":"owner"}})"),
            "Role must be recruiter, hiring_manager, admin, or interviewer");
  // An email may be empty, but the field must be present.
  EXPECT_EQ(fails("upsert_user_profile", R"({"input":{"name":"A","role":"admin"}})"),
            "invalid args `input` for command `upsert_user_profile`: missing field `email`");
}

TEST_F(UsersTest, OnlyAnAdministratorChangesTheirOwnRole) {
  const std::int64_t admin = first_admin();
  const std::int64_t interviewer = add_user("Ivo", "interviewer");
  become(interviewer);
  // The command succeeds but quietly keeps the old role, so a caller must read the role from the
  // reply.
  EXPECT_EQ(ok("upsert_user_profile", R"({"input":{"name":"Ivo B","email":"i@x","role":"admin"}})")["role"],
            "interviewer");
  become(admin);
  // Without a second administrator the next change would be refused, as it would leave none.
  add_user("Second", "admin");
  EXPECT_EQ(ok("upsert_user_profile", R"({"input":{"name":"Ada","email":"","role":"recruiter"}})")["role"],
            "recruiter");
}

TEST_F(UsersTest, TheLastAdministratorCannotBeDemotedOrRemoved) {
  const std::int64_t admin = first_admin();
  const std::int64_t other = add_user("Bo", "recruiter");
  const std::string last_admin = "At least one administrator is required";
  EXPECT_EQ(fails("upsert_user_profile", R"({"input":{"name":"Ada","email":"","role":"recruiter"}})"), last_admin);
  EXPECT_EQ(fails("save_team_user", R"({"input":{"id":)" + std::to_string(admin) +
                                        R"(,"name":"Ada","email":"","role":"interviewer"}})"),
            last_admin);
  // Without this the command would be refused because switching is disabled, and the rule about
  // the last administrator would not be reached.
  setenv("QUOREL_ENABLE_ROLE_SWITCHER", "1", 1);
  EXPECT_EQ(fails("update_user_role", R"({"role":"recruiter"})"), last_admin);
  // The environment belongs to the whole process, so a value left set would reach later tests.
  unsetenv("QUOREL_ENABLE_ROLE_SWITCHER");
  EXPECT_EQ(scalar(connection(), "SELECT role FROM users WHERE id = 1"), "admin");

  // With a second administrator the first may step down.
  ok("save_team_user", R"({"input":{"id":)" + std::to_string(other) + R"(,"name":"Bo","email":"","role":"admin"}})");
  EXPECT_EQ(ok("upsert_user_profile", R"({"input":{"name":"Ada","email":"","role":"recruiter"}})")["role"],
            "recruiter");
}

TEST_F(UsersTest, SavingAndRemovingTeamUsersIsAuditedOnlyWhenSomethingChanged) {
  const std::int64_t admin = first_admin();
  // The unknown field extra is ignored rather than refused.
  const ipc::Json added = ok("save_team_user", R"({"input":{"name":" Cy ","email":"c@x","role":"Recruiter","extra":1}})");
  EXPECT_EQ(added["created_by"], admin);
  EXPECT_EQ(added["role"], "recruiter");
  // An id in the input means an edit of that user; without one a new user is added.
  const ipc::Json edited = ok("save_team_user", R"({"input":{"id":)" + std::to_string(added["id"].get<int>()) +
                                                    R"(,"name":"Cy","email":"","role":"interviewer"}})");
  EXPECT_EQ(edited["role"], "interviewer");
  EXPECT_EQ(audit_rows(), "2");

  EXPECT_EQ(fails("save_team_user", R"({"input":{"id":404,"name":"Nobody","email":"","role":"recruiter"}})"),
            "User not found");
  // Removing an unknown user answers null just as a real removal does. Only the unchanged audit
  // count shows that nothing happened.
  EXPECT_EQ(ok("remove_team_user", R"({"userId":404})"), nullptr);
  EXPECT_EQ(audit_rows(), "2");
  EXPECT_EQ(fails("remove_team_user", R"({"userId":)" + std::to_string(admin) + "}"), "Cannot remove the active admin");
  EXPECT_EQ(ok("remove_team_user", R"({"userId":)" + std::to_string(added["id"].get<int>()) + "}"), nullptr);
  // The administrator has id 1, so Cy has 2. A save records the role it set; a removal records
  // empty details. The refused and empty calls in between left no rows.
  EXPECT_EQ(rows(connection(), "SELECT action, entity_type, entity_id, details FROM audit_logs ORDER BY id"),
            (Rows{{"save_team_user", "user", "2", "recruiter"},
                  {"save_team_user", "user", "2", "interviewer"},
                  {"remove_team_user", "user", "2", ""}}));
}

TEST_F(UsersTest, SwitchingAndListing) {
  EXPECT_EQ(fails("list_user_choices"), "403 Forbidden: complete user setup first");
  const std::int64_t admin = first_admin("carol");
  add_user("bob", "interviewer");
  const std::int64_t alice = add_user("Alice", "recruiter");
  const auto names = [](const ipc::Json& users) {
    std::vector<std::string> listed;
    for (const auto& user : users) listed.push_back(user["name"]);
    return listed;
  };
  // The list is ordered by name and not by age: carol was created first but comes last.
  EXPECT_EQ(names(ok("list_team_users")), (std::vector<std::string>{"Alice", "bob", "carol"}));

  EXPECT_EQ(fails("switch_active_user", R"({"userId":99})"), "User not found");
  // A number given as a string is refused, not converted.
  EXPECT_EQ(fails("switch_active_user", R"({"userId":"3"})"),
            "invalid args `userId` for command `switch_active_user`: invalid type: string \"3\", expected i64");
  // Neither failed switch changed the active user.
  EXPECT_EQ(ok("get_user_profile")["id"], admin);
  EXPECT_EQ(ok("switch_active_user", R"({"userId":)" + std::to_string(alice) + "}")["name"], "Alice");
  EXPECT_EQ(fails("list_team_users"), "403 Forbidden: recruiter cannot perform manage_users");
  // Choosing a user needs no manage_users permission, only that setup is complete, so a recruiter
  // can still switch back.
  EXPECT_EQ(names(ok("list_user_choices")), (std::vector<std::string>{"Alice", "bob", "carol"}));
}

TEST_F(UsersTest, FirstRunIsOnlyForAnEmptyTeam) {
  first_admin();
  // This leaves a user in the table but none active, which resembles a first run. If the command
  // went only by the missing setting, anyone could make themselves an administrator here.
  ASSERT_TRUE(connection().execute("DELETE FROM app_settings WHERE key = 'current_user_id'"));
  EXPECT_EQ(fails("upsert_user_profile", R"({"input":{"name":"Mallory","email":"","role":"admin"}})"),
            "403 Forbidden: complete user setup first");
  EXPECT_EQ(scalar(connection(), "SELECT COUNT(*) FROM users"), "1");
}

struct SwitcherCase {
  const char* value;  // nullptr: unset
  bool allowed;
};

// The fixture already brings in the test base class, so the parameter is added through
// WithParamInterface; TestWithParam would bring in that base a second time.
class RoleSwitcherTest : public testing_support::TeamFixture, public ::testing::WithParamInterface<SwitcherCase> {};

TEST_P(RoleSwitcherTest, OnlyTheExactSwitchEnablesIt) {
  first_admin();
  // A recruiter is switched so that the rule about the last administrator plays no part.
  const std::int64_t recruiter = add_user("Rae", "recruiter");
  become(recruiter);
  if (GetParam().value) {
    setenv("QUOREL_ENABLE_ROLE_SWITCHER", GetParam().value, 1);
  } else {
    unsetenv("QUOREL_ENABLE_ROLE_SWITCHER");
  }
  // invoke returns the reply whether the command succeeds or fails, which suits cases that expect
  // either.
  const ipc::Reply reply = testing_support::invoke(dispatcher, "update_user_role", R"({"role":" Interviewer "})");
  unsetenv("QUOREL_ENABLE_ROLE_SWITCHER");
  if (GetParam().allowed) {
    EXPECT_TRUE(reply.ok) << reply.json;
    EXPECT_EQ(ok("get_user_profile")["role"], "interviewer");
  } else {
    EXPECT_EQ(testing_support::error_text(reply), "403 Forbidden: temporary role switching is disabled in production");
  }
}

// Only the exact text 1 enables switching: the value is not trimmed, and other words for yes do
// not count.
INSTANTIATE_TEST_SUITE_P(Table, RoleSwitcherTest,
                         ::testing::Values(SwitcherCase{"1", true}, SwitcherCase{nullptr, false},
                                           SwitcherCase{"true", false}, SwitcherCase{" 1", false},
                                           SwitcherCase{"1 ", false}, SwitcherCase{"0", false}));

struct RoleCase {
  const char* input;
  const char* role;  // nullptr: refused
};

class NormalizeInterviewerTypeTest : public ::testing::TestWithParam<RoleCase> {};

TEST_P(NormalizeInterviewerTypeTest, AcceptsTheFourRoleNames) {
  Result<std::string> role = text::normalize_interviewer_type(GetParam().input);
  if (GetParam().role) {
    // ASSERT stops the test here, because the next line reads the value and a failed result holds
    // none.
    ASSERT_TRUE(role) << role.error();
    EXPECT_EQ(*role, GetParam().role);
  } else {
    ASSERT_FALSE(role);
    EXPECT_EQ(role.error(), "Role must be recruiter, hiring_manager, admin, or interviewer");
  }
}

// Outer white space is trimmed, U+00A0 and U+3000 included, and case is ignored. Inside, one plain
// space may stand for the underscore; two spaces, a tab, a hyphen or nothing may not.
INSTANTIATE_TEST_SUITE_P(
    Table, NormalizeInterviewerTypeTest,
    ::testing::Values(RoleCase{"admin", "admin"}, RoleCase{" ADMIN ", "admin"}, RoleCase{"Recruiter", "recruiter"},
                      RoleCase{"interviewer\n", "interviewer"}, RoleCase{" Hiring Manager ", "hiring_manager"},
                      RoleCase{"HIRING_MANAGER", "hiring_manager"}, RoleCase{"\u00a0hiring manager\u3000", "hiring_manager"},
                      RoleCase{"hiring  manager", nullptr}, RoleCase{"hiring\tmanager", nullptr},
                      RoleCase{"hiring-manager", nullptr}, RoleCase{"hiringmanager", nullptr}, RoleCase{"", nullptr},
                      RoleCase{"  ", nullptr}, RoleCase{"owner", nullptr}, RoleCase{"manager", nullptr}));

}  // namespace

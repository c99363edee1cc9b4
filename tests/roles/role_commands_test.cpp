/*
 * Runs the role commands with JSON arguments against a test database and checks the replies, the
 * stored rows and the audit log. A typical test creates role 1, forces its state with plain SQL,
 * picks the acting user and then sends one command. ok() returns the reply of a command that must
 * succeed, and fails() the error text of one that must not. Most rules are held in tables, whose
 * test classes add a parameter to the common fixture. The last tests delete a role for good and
 * check that a failure on the way undoes everything.
 */
#include "roles/role_commands.h"

#include <gtest/gtest.h>

#include "support/team_fixture.h"

namespace {

using testing_support::dump;
using testing_support::rows;
using testing_support::scalar;
using Rows = std::vector<std::vector<std::string>>;

// A complete, valid input, so a refusal of it comes from the lock or from permissions and not from
// its shape. Its title reappears in the audit rows.
constexpr const char* kEngineer = R"({"input":{"title":"Engineer","seniority":"Senior","jd_text":"Build APIs"}})";

// An administrator is active and role 1 exists, active, unless a test says otherwise.
class RoleCommandsTest : public testing_support::TeamFixture {
 protected:
  // The base class goes first, as adding the administrator needs its database. No role is made
  // here: a test that wants role 1 calls create_role() itself.
  void SetUp() override {
    TeamFixture::SetUp();
    first_admin();
  }

  // Ids count up from 1 in a new database, so the first call makes the role 1 that the JSON
  // arguments refer to.
  void create_role(const std::string& args = kEngineer) { ok("create_role", args); }

  // The name is pasted into the query, so an expression such as COUNT(*) works too. Values come
  // back as text, which is why numbers are compared with strings like "1".
  std::string column(const std::string& name, std::int64_t id = 1) {
    return scalar(connection(), "SELECT " + name + " FROM roles WHERE id = " + std::to_string(id));
  }

};

TEST_F(RoleCommandsTest, CreateStoresTrimmedTextsAndStartsActive) {
  const ipc::Json created =
      ok("create_role",
         R"({"input":{"title":"  Backend Engineer ","seniority":" Senior\n","jd_text":"\u00a0Build APIs "}})");
  EXPECT_EQ(created["id"], 1);
  EXPECT_EQ(created["title"], "Backend Engineer");
  EXPECT_EQ(created["seniority"], "Senior");
  EXPECT_EQ(created["jd_text"], "Build APIs");
  EXPECT_EQ(created["status"], "active");
  // There is no earlier status yet, so a new role starts with its own status as the previous one.
  // A later restore therefore has something to go back to.
  EXPECT_EQ(created["previous_status"], "active");
  EXPECT_EQ(created["hiring_target"], 1);
  EXPECT_EQ(created["primary_language"], "mixed");
  EXPECT_EQ(created["role_profile_json"], "{}");
  EXPECT_EQ(created["question_bank_json"], "[]");
  EXPECT_EQ(created["is_closed"], false);
  // The reply of create_role must equal what get_role reads afterwards, field by field, so
  // defaults filled in on storing have to show up in it.
  EXPECT_EQ(created, ok("get_role", R"({"id":1})"));
  // An audit row lists the action, the kind of object, its id and a detail, here the trimmed
  // title. The extra parentheses keep the commas in the braces from splitting the macro's
  // arguments.
  EXPECT_EQ(audit(), (Rows{{"create_role", "role", "1", "Backend Engineer"}}));
}

// A row is either a success, where key names the reply field to compare with stored, or a refusal,
// where only error is used.
struct CreateCase {
  const char* extra_fields;  // JSON members added to a valid input
  const char* key;
  const char* stored;  // nullptr: refused with error
  const char* error;
};

class CreateRoleTest : public RoleCommandsTest, public ::testing::WithParamInterface<CreateCase> {};

TEST_P(CreateRoleTest, LanguageAndProfile) {
  // The fixed part ends in a comma, so extra_fields must hold at least one member for the text to
  // be valid JSON.
  const std::string args =
      std::string(R"({"input":{"title":"T","seniority":"Mid","jd_text":"J",)") + GetParam().extra_fields + "}}";
  if (GetParam().stored) {
    EXPECT_EQ(ok("create_role", args)[GetParam().key], GetParam().stored);
  } else {
    EXPECT_EQ(fails("create_role", args), GetParam().error);
    // A refused profile must not leave a half-made role behind.
    EXPECT_EQ(scalar(connection(), "SELECT COUNT(*) FROM roles"), "0");
  }
}

// Language names are trimmed and matched without regard to case, and an unknown one such as "fr"
// becomes "mixed" instead of an error. A blank profile is stored as {}. A valid one is only
// trimmed, not rewritten: the space after the first comma is still there. The columns in the
// errors count within the profile text: the object without question_complexity is 51 characters
// long, and the cut-off one ends after 17.
INSTANTIATE_TEST_SUITE_P(
    Table, CreateRoleTest,
    ::testing::Values(CreateCase{R"("primary_language":" ENGLISH ")", "primary_language", "en", nullptr},
                      CreateCase{R"("primary_language":"Arabic")", "primary_language", "ar", nullptr},
                      CreateCase{R"("primary_language":"fr")", "primary_language", "mixed", nullptr},
                      CreateCase{R"("role_profile_json":" \n ")", "role_profile_json", "{}", nullptr},
                      CreateCase{R"("role_profile_json":" {\"role_category\":\"backend\", \"seniority_level\":\"mid\",)"
                                 R"(\"question_complexity\":\"deep\"}\n")",
                                 "role_profile_json",
                                 R"({"role_category":"backend", "seniority_level":"mid","question_complexity":"deep"})",
                                 nullptr},
                      CreateCase{R"("role_profile_json":"{\"role_category\":\"backend\",\"seniority_level\":\"mid\"}")",
                                 "", nullptr,
                                 "Invalid role profile: missing field `question_complexity` at line 1 column 51"},
                      CreateCase{R"("role_profile_json":"{\"role_category\":")", "", nullptr,
                                 "Invalid role profile: EOF while parsing a value at line 1 column 17"}));

// Shape checks come before the database lock, and so before any permission check.
struct EarlyCheckCase {
  const char* command;
  const char* args;
  const char* error;
};

class EarlyCheckTest : public RoleCommandsTest, public ::testing::WithParamInterface<EarlyCheckCase> {};

TEST_P(EarlyCheckTest, WithThePoisonedLock) {
  // Has to run before the lock is poisoned, since creating a role needs the database.
  create_role();
  poison_database_lock();
  // With the lock unusable, a specific message proves the command gave up before reaching the
  // database. The rows with valid arguments prove the opposite: they get as far as the lock and
  // report it.
  EXPECT_EQ(fails(GetParam().command, GetParam().args), GetParam().error);
}

constexpr const char* kPoisonedRoleDatabase = "DB lock poisoned: poisoned lock: another task failed inside";

// The first row breaks all three fields, and the title is reported first. Seniority must match one
// of the four words exactly once trimmed: "senior" and "Senior Engineer" are both refused.
// Statuses are stricter still, as neither a capital letter nor a leading space is forgiven.
INSTANTIATE_TEST_SUITE_P(
    Table, EarlyCheckTest,
    ::testing::Values(
        EarlyCheckCase{"create_role", R"({"input":{"title":" ","seniority":"bogus","jd_text":""}})",
                       "Role title is required"},
        EarlyCheckCase{"create_role", R"({"input":{"title":"T","seniority":"senior","jd_text":"J"}})",
                       "Seniority must be Junior, Mid, Senior, or Staff"},
        EarlyCheckCase{"create_role", R"({"input":{"title":"T","seniority":"Senior Engineer","jd_text":"J"}})",
                       "Seniority must be Junior, Mid, Senior, or Staff"},
        EarlyCheckCase{"create_role", R"({"input":{"title":"T","seniority":"Staff","jd_text":" \n"}})",
                       "Job description is required"},
        EarlyCheckCase{"update_role_context",
                       R"({"roleId":1,"companyName":"","companyDescription":"","targetMarket":"","techStack":"",)"
                       R"("employeeCount":"","workMode":"office","location":""})",
                       "Work mode must be onsite, hybrid, or remote"},
        EarlyCheckCase{"update_role_questions", R"({"input":{"role_id":1,"questions":[]}})",
                       "Questions list cannot be empty"},
        EarlyCheckCase{"update_role_status", R"({"roleId":1,"status":"Closed"})", "Invalid role status"},
        EarlyCheckCase{"update_role_status", R"({"roleId":1,"status":" closed"})", "Invalid role status"},
        EarlyCheckCase{"update_role_lifecycle", R"({"input":{"role_id":1,"status":"archived"}})",
                       "Invalid role status"},
        EarlyCheckCase{"create_role", kEngineer, kPoisonedRoleDatabase}, EarlyCheckCase{"get_role", R"({"id":1})", kPoisonedRoleDatabase},
        EarlyCheckCase{"list_roles", "{}", kPoisonedRoleDatabase},
        EarlyCheckCase{"update_role_status", R"({"roleId":1,"status":"closed"})", kPoisonedRoleDatabase},
        EarlyCheckCase{"permanently_delete_role", R"({"roleId":1})", kPoisonedRoleDatabase}));

// Role 1 starts in status/previous/closing_date, the command runs as acting,
// and the row ends as expected.
struct LifecycleCase {
  // Pasted into the UPDATE as three SQL literals, so the quotes belong to the text and the order
  // must match the column list there.
  const char* start;  // status, previous_status, closing_date
  const char* acting;
  const char* command;
  const char* args;
  // The first element is also checked against the reply when the command returns the role.
  std::vector<std::string> after;  // status, previous_status, closing_date
};

class LifecycleTest : public RoleCommandsTest, public ::testing::WithParamInterface<LifecycleCase> {};

// The stored row is always compared, and the reply only as far as it goes: some commands return
// the role, others null.
TEST_P(LifecycleTest, Transition) {
  create_role();
  // Sets the starting point directly, which allows states that would otherwise take several
  // commands to reach.
  sql(std::string("UPDATE roles SET (status, previous_status, closing_date) = (") + GetParam().start + ")");
  act_as(GetParam().acting);
  const ipc::Json reply = ok(GetParam().command, GetParam().args);
  EXPECT_EQ(rows(connection(), "SELECT status, previous_status, closing_date FROM roles"), Rows{GetParam().after});
  if (reply.is_object()) {
    EXPECT_EQ(reply["status"], GetParam().after[0]);
    // is_closed is true for "closed" alone; a deleted or closing role reports false.
    EXPECT_EQ(reply["is_closed"], GetParam().after[0] == "closed");
  } else {
    EXPECT_EQ(reply, nullptr);
  }
}

// A change of status moves the old status to previous_status, even from closing_soon to
// closing_soon. Deleting a deleted role is the exception: it keeps previous_status, so a restore
// still knows where to return. Restoring copies previous_status back and leaves it and the closing
// date alone; if it says "deleted", the role becomes active. Closing and reopening clear the date,
// and so does activating, even when a date is sent. update_role_lifecycle keeps a date sent with
// closing_soon or deleted, trimmed but otherwise unchecked, as "x" shows. delete_role leaves the
// date as it was.
INSTANTIATE_TEST_SUITE_P(
    Table, LifecycleTest,
    ::testing::Values(
        LifecycleCase{"'closing_soon', 'active', '2025-07-01'",
                      "admin",
                      "close_role",
                      R"({"roleId":1})",
                      {"closed", "closing_soon", ""}},
        LifecycleCase{
            "'closed', 'closing_soon', ''", "recruiter", "reopen_role", R"({"roleId":1})", {"active", "closed", ""}},
        LifecycleCase{
            "'deleted', 'closed', ''", "recruiter", "reopen_role", R"({"roleId":1})", {"active", "deleted", ""}},
        LifecycleCase{"'active', 'active', ''",
                      "admin",
                      "update_role_lifecycle",
                      R"({"input":{"role_id":1,"status":"closing_soon","closing_date":" 2025-06-30 "}})",
                      {"closing_soon", "active", "2025-06-30"}},
        LifecycleCase{"'closing_soon', 'active', '2025-06-30'",
                      "admin",
                      "update_role_lifecycle",
                      R"({"input":{"role_id":1,"status":"active","closing_date":"2025-09-01"}})",
                      {"active", "closing_soon", ""}},
        LifecycleCase{"'closing_soon', 'active', '2025-06-30'",
                      "admin",
                      "update_role_status",
                      R"({"roleId":1,"status":"closing_soon"})",
                      {"closing_soon", "closing_soon", ""}},
        LifecycleCase{"'active', 'active', ''",
                      "admin",
                      "update_role_lifecycle",
                      R"({"input":{"role_id":1,"status":"deleted"}})",
                      {"deleted", "active", ""}},
        LifecycleCase{"'deleted', 'closed', ''",
                      "admin",
                      "update_role_lifecycle",
                      R"({"input":{"role_id":1,"status":"deleted","closing_date":"x"}})",
                      {"deleted", "closed", "x"}},
        LifecycleCase{"'closed', 'active', '2025-01-01'",
                      "admin",
                      "delete_role",
                      R"({"id":1})",
                      {"deleted", "closed", "2025-01-01"}},
        LifecycleCase{
            "'deleted', 'closing_soon', ''", "admin", "delete_role", R"({"id":1})", {"deleted", "closing_soon", ""}},
        LifecycleCase{"'deleted', 'closed', ''", "admin", "restore_role", R"({"roleId":1})", {"closed", "closed", ""}},
        LifecycleCase{"'deleted', 'closing_soon', '2025-02-01'",
                      "admin",
                      "restore_role",
                      R"({"roleId":1})",
                      {"closing_soon", "closing_soon", "2025-02-01"}},
        LifecycleCase{"'deleted', 'active', ''", "admin", "restore_role", R"({"roleId":1})", {"active", "active", ""}},
        LifecycleCase{
            "'deleted', 'deleted', ''", "admin", "restore_role", R"({"roleId":1})", {"active", "deleted", ""}}));

// Each refusal leaves the whole database as it was.
struct RoleRefusalCase {
  const char* start_status;
  // The kind of user who sends the command; an empty string stands for no user having been set up.
  const char* acting;
  const char* command;
  const char* args;
  const char* error;
};

class RefusalTest : public RoleCommandsTest, public ::testing::WithParamInterface<RoleRefusalCase> {};

TEST_P(RefusalTest, ChangesNothing) {
  create_role();
  sql(std::string("UPDATE roles SET status = '") + GetParam().start_status + "'");
  act_as(GetParam().acting);
  // Taken after the status and the user are set, so only what the command does can make a
  // difference. An audit row written for a refused command would fail the test as well.
  const auto before = dump(connection());
  EXPECT_EQ(fails(GetParam().command, GetParam().args), GetParam().error);
  EXPECT_EQ(dump(connection()), before);
}

// The work mode is valid here, so a refusal of these arguments comes from the role's status or the
// user's rights.
constexpr const char* kContextArgs =
    R"({"roleId":1,"companyName":"Acme","companyDescription":"","targetMarket":"","techStack":"",)"
    R"("employeeCount":"","workMode":"remote","location":""})";
// The question has no id, which is accepted: the same text succeeds in the audit test below.
constexpr const char* kQuestionsArgs =
    R"({"input":{"role_id":1,"questions":[{"category":"screening","text_en":"Why?","text_ar":"","rubric_en":"",)"
    R"("rubric_ar":""}]}})";
constexpr const char* kDetailsArgs = R"({"input":{"id":1,"jd_text":"New","notes":""}})";
// The commands that first fetch the role report a missing one with this text. delete_role and
// permanently_delete_role have their own wording, "Role 99 not found".
constexpr const char* kUnknownRole = "Failed to fetch role 99: Query returned no rows";

// Details and questions can be edited only while the role is active, whereas the context is
// refused only for a deleted role. Restoring and permanent deletion both require a deleted role.
// Setting the status to "deleted" and restoring need the same right as delete_role, so a
// recruiter, who may reopen roles, can't get around it by another command. The last rows are
// argument errors: a missing key and a wrong type are both reported with the argument's name.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusalTest,
    ::testing::Values(
        RoleRefusalCase{"closing_soon", "admin", "update_role_details", kDetailsArgs,
                    "Only active roles can be edited. Extend or reopen the role first."},
        RoleRefusalCase{"closed", "admin", "update_role_questions", kQuestionsArgs,
                    "Only active roles can update questions"},
        RoleRefusalCase{"deleted", "admin", "update_role_context", kContextArgs, "Deleted roles cannot be edited"},
        RoleRefusalCase{"active", "admin", "restore_role", R"({"roleId":1})", "Only deleted roles can be restored"},
        RoleRefusalCase{"closed", "admin", "permanently_delete_role", R"({"roleId":1})",
                    "Role must be soft-deleted before permanent deletion"},
        RoleRefusalCase{"active", "admin", "get_role", R"({"id":99})", kUnknownRole},
        RoleRefusalCase{"active", "admin", "update_role_details", R"({"input":{"id":99,"jd_text":"","notes":""}})",
                    kUnknownRole},
        RoleRefusalCase{"active", "admin", "update_role_context",
                    R"({"roleId":99,"companyName":"","companyDescription":"","targetMarket":"","techStack":"",)"
                    R"("employeeCount":"","workMode":"","location":""})",
                    kUnknownRole},
        RoleRefusalCase{"active", "admin", "close_role", R"({"roleId":99})", kUnknownRole},
        RoleRefusalCase{"deleted", "admin", "restore_role", R"({"roleId":99})", kUnknownRole},
        RoleRefusalCase{"active", "admin", "delete_role", R"({"id":99})", "Role 99 not found"},
        RoleRefusalCase{"deleted", "admin", "permanently_delete_role", R"({"roleId":99})", "Role 99 not found"},
        RoleRefusalCase{"active", "", "create_role", kEngineer, "403 Forbidden: complete user setup first"},
        RoleRefusalCase{"active", "interviewer", "create_role", kEngineer,
                    "403 Forbidden: interviewer cannot perform create_roles"},
        RoleRefusalCase{"active", "hiring_manager", "update_role_context", kContextArgs,
                    "403 Forbidden: hiring_manager cannot perform edit_roles"},
        RoleRefusalCase{"active", "recruiter", "update_role_status", R"({"roleId":1,"status":"deleted"})",
                    "403 Forbidden: recruiter cannot perform delete_roles"},
        RoleRefusalCase{"active", "recruiter", "delete_role", R"({"id":1})",
                    "403 Forbidden: recruiter cannot perform delete_roles"},
        RoleRefusalCase{"deleted", "recruiter", "restore_role", R"({"roleId":1})",
                    "403 Forbidden: recruiter cannot perform delete_roles"},
        // The work mode is checked before whether the user may edit at all.
        RoleRefusalCase{"active", "interviewer", "update_role_context",
                    R"({"roleId":1,"companyName":"","companyDescription":"","targetMarket":"","techStack":"",)"
                    R"("employeeCount":"","workMode":"office","location":""})",
                    "Work mode must be onsite, hybrid, or remote"},
        RoleRefusalCase{"active", "admin", "get_role", R"({"roleId":1})",
                    "invalid args `id` for command `get_role`: command get_role missing required key id"},
        RoleRefusalCase{"active", "admin", "delete_role", R"({"id":"1"})",
                    "invalid args `id` for command `delete_role`: invalid type: string \"1\", expected i64"},
        RoleRefusalCase{"active", "admin", "update_role_context", R"({"roleId":1,"companyName":"Acme"})",
                    "invalid args `companyDescription` for command `update_role_context`: "
                    "command update_role_context missing required key companyDescription"}));

// An update accepts a blank job description, which create_role refuses.
TEST_F(RoleCommandsTest, UpdateDetailsTrimsAndRaisesTheHiringTargetToOne) {
  create_role();
  // The timestamps have whole seconds, so a role created and updated within the same second would
  // look unchanged. An old value makes the update visible.
  sql("UPDATE roles SET updated_at = '2000-01-01 00:00:00'");
  const ipc::Json role =
      ok("update_role_details", R"({"input":{"id":1,"jd_text":"  ","notes":" Remote first ",)"
                                R"("company_context":"\nFintech\n","closing_date":" 2025-05-01 "}})");
  EXPECT_EQ(role["jd_text"], "");
  EXPECT_EQ(role["notes"], "Remote first");
  EXPECT_EQ(role["company_context"], "Fintech");
  EXPECT_EQ(role["closing_date"], "2025-05-01");
  EXPECT_NE(role["updated_at"], "2000-01-01 00:00:00");

  // Targets below one are raised to one instead of being refused, so -5 and 0 are both stored as
  // 1, while 2 and 9 stay as they are.
  for (auto [sent, stored] : {std::pair{"-5", "1"}, {"0", "1"}, {"2", "2"}, {"9", "9"}}) {
    ok("update_role_details",
       std::string(R"({"input":{"id":1,"jd_text":"J","notes":"","hiring_target":)") + sent + "}}");
    EXPECT_EQ(column("hiring_target"), stored) << sent;
  }
}

TEST_F(RoleCommandsTest, UpdateContextNormalisesTheWorkModeAndWorksOnClosedRoles) {
  create_role();
  // A closed role refuses new details or questions but still takes a new context.
  sql("UPDATE roles SET status = 'closed'");
  const ipc::Json role =
      ok("update_role_context", R"({"roleId":1,"companyName":" Acme ","companyDescription":"Payroll\n",)"
                                R"("targetMarket":" SMEs","techStack":"Go ","employeeCount":" 40 ",)"
                                R"("workMode":" Remote ","location":"\u3000Riyadh"})");
  EXPECT_EQ(rows(connection(),
                 "SELECT company_name, company_description, target_market, tech_stack, employee_count, "
                 "work_mode, location, status FROM roles"),
            (Rows{{"Acme", "Payroll", "SMEs", "Go", "40", "remote", "Riyadh", "closed"}}));
  EXPECT_EQ(role["work_mode"], "remote");

  // The mode is lowercased after trimming. A blank mode passes the check and is stored as an empty
  // text, while an unknown word such as "office" is an error.
  for (auto [sent, stored] : {std::pair{"HYBRID", "hybrid"}, {"onsite", "onsite"}, {" ", ""}}) {
    ok("update_role_context", std::string(R"({"roleId":1,"companyName":"","companyDescription":"",)"
                                          R"("targetMarket":"","techStack":"","employeeCount":"","workMode":")") +
                                  sent + R"(","location":""})");
    EXPECT_EQ(column("work_mode"), stored) << sent;
  }
}

TEST_F(RoleCommandsTest, UpdateQuestionsReplacesOnlyTheCurrentBank) {
  create_role();
  // The two neighbouring banks get recognisable contents and the timestamp an old value, so that
  // writing to one of them can't go unnoticed.
  sql("UPDATE roles SET question_bank_cache_json = '[\"cached\"]', recruiter_bank_json = '[\"r\"]', "
      "updated_at = '2000-01-01 00:00:00'");
  // updated_at is part of the comparison: unlike update_role_details, this command leaves the
  // timestamp alone.
  const std::string untouched =
      "SELECT question_bank_cache_json, recruiter_bank_json, hiring_manager_bank_json, interviewer_bank_json, "
      "updated_at FROM roles";
  const Rows before = rows(connection(), untouched);
  const ipc::Json role =
      ok("update_role_questions", R"({"input":{"role_id":1,"questions":[{"id":"q1","category":"screening",)"
                                  R"("text_en":"Why us?","text_ar":"لماذا نحن؟","rubric_en":"r","rubric_ar":"ر"}]}})");
  const std::string bank =
      R"([{"id":"q1","category":"screening","text_en":"Why us?","text_ar":"لماذا نحن؟","rubric_en":"r",)"
      R"("rubric_ar":"ر","focus_area":"","expected_depth":"","follow_up_probes":[],"resume_connection":""}])";
  // The reply and the column must hold the same text, so a caller can go on with the reply without
  // reading the role again.
  EXPECT_EQ(role["question_bank_json"], bank);
  EXPECT_EQ(column("question_bank_json"), bank);
  EXPECT_EQ(rows(connection(), untouched), before);
}

// Nine commands leave five rows. Updating questions, closing, reopening and restoring write none,
// while the second delete_role is recorded although the role was already deleted.
TEST_F(RoleCommandsTest, AuditRowsOfTheRoleCommands) {
  create_role();
  ok("update_role_details", kDetailsArgs);
  ok("update_role_context", kContextArgs);
  ok("update_role_questions", kQuestionsArgs);
  ok("close_role", R"({"roleId":1})");
  ok("reopen_role", R"({"roleId":1})");
  ok("delete_role", R"({"id":1})");
  ok("delete_role", R"({"id":1})");
  ok("restore_role", R"({"roleId":1})");
  // Changing details is logged as edit_role, but changing the context goes under the command's own
  // name. Only creation and deletion carry a detail text.
  EXPECT_EQ(audit(), (Rows{{"create_role", "role", "1", "Engineer"},
                           {"edit_role", "role", "1", ""},
                           {"update_role_context", "role", "1", ""},
                           {"delete_role", "role", "1", "soft delete"},
                           {"delete_role", "role", "1", "soft delete"}}));
}

TEST_F(RoleCommandsTest, ListRolesTakesClosedRolesOnlyWhenAskedTo) {
  for (const char* title : {"Open", "Closed", "Deleted"}) {
    create_role(std::string(R"({"input":{"title":")") + title + R"(","seniority":"Junior","jd_text":"J"}})");
  }
  // All three roles get the same creation time, so the order of the list can't come from it. Role
  // 2, "Closed", is expected ahead of role 1, "Open".
  sql("UPDATE roles SET created_at = '2024-01-01 00:00:00'");
  // The ids follow the order of the titles above: 1 is Open, 2 is Closed and 3 is Deleted.
  ok("close_role", R"({"roleId":2})");
  ok("delete_role", R"({"id":3})");
  const auto titles = [&](const std::string& args) {
    std::vector<std::string> listed;
    for (const auto& role : ok("list_roles", args)) listed.push_back(role["title"]);
    return listed;
  };
  const std::vector<std::string> open = {"Open"};
  // A missing argument, null and false all mean the same. The deleted role is absent from each
  // list, including the one that asks for closed roles.
  EXPECT_EQ(titles("{}"), open);
  EXPECT_EQ(titles(R"({"includeClosed":null})"), open);
  EXPECT_EQ(titles(R"({"includeClosed":false})"), open);
  EXPECT_EQ(titles(R"({"includeClosed":true})"), (std::vector<std::string>{"Closed", "Open"}));
}

// Two roles, each with a candidate whose session has a score.
class PermanentDeletionTest : public RoleCommandsTest {
 protected:
  void SetUp() override {
    RoleCommandsTest::SetUp();
    // In the new tables the role, its candidate and its session all get the same number, so one id
    // serves the three inserts. Role 2 is the control that must survive.
    for (int role = 1; role <= 2; ++role) {
      create_role();
      const std::string id = std::to_string(role);
      sql("INSERT INTO candidates (role_id, name) VALUES (" + id + ", 'Candidate " + id + "')");
      sql("INSERT INTO sessions (candidate_id, role_id) VALUES (" + id + ", " + id + ")");
      sql("INSERT INTO interview_scores (session_id, question_text, category, score) VALUES (" + id +
          ", 'Why?', 'screening', 4)");
    }
    // Permanent deletion refuses a role that isn't deleted yet, so role 1 is soft-deleted here.
    // This also adds the third audit row.
    ok("delete_role", R"({"id":1})");
  }

  // The counts follow the order of the table names: roles, candidates, sessions, scores, audit
  // rows.
  std::vector<std::string> counts() {
    std::vector<std::string> found;
    for (const char* table : {"roles", "candidates", "sessions", "interview_scores", "audit_logs"}) {
      found.push_back(scalar(connection(), std::string("SELECT COUNT(*) FROM ") + table));
    }
    return found;
  }
};

TEST_F(PermanentDeletionTest, RemovesTheRoleWithItsCandidatesSessionsAndScores) {
  // The three audit rows are two creations and one soft deletion.
  EXPECT_EQ(counts(), (std::vector<std::string>{"2", "2", "2", "2", "3"}));
  EXPECT_EQ(ok("permanently_delete_role", R"({"roleId":1})"), nullptr);
  // Each table loses exactly one row except the audit log, which stays at three: permanent
  // deletion neither adds an entry nor removes the role's old ones.
  EXPECT_EQ(counts(), (std::vector<std::string>{"1", "1", "1", "1", "3"}));
  // Equal counts could still hide the wrong row being removed, so the three queries check that
  // what is left belongs to role 2.
  EXPECT_EQ(scalar(connection(), "SELECT role_id FROM candidates"), "2");
  EXPECT_EQ(scalar(connection(), "SELECT candidate_id FROM sessions"), "2");
  EXPECT_EQ(scalar(connection(), "SELECT session_id FROM interview_scores"), "2");
  EXPECT_EQ(fails("get_role", R"({"id":1})"), "Failed to fetch role 1: Query returned no rows");
}

// The table whose deletes are refused, and the message expected for that step.
struct InjectedFailure {
  const char* table;
  const char* error;
};

class PermanentDeletionFailureTest : public PermanentDeletionTest,
                                     public ::testing::WithParamInterface<InjectedFailure> {};

TEST_P(PermanentDeletionFailureTest, LeavesEverythingInPlace) {
  // The trigger makes SQLite refuse any delete on the chosen table. Its text comes back as the
  // last part of the command's error, which shows that the database's reason is passed on.
  sql(std::string("CREATE TRIGGER refuse BEFORE DELETE ON ") + GetParam().table +
      " BEGIN SELECT RAISE(ABORT, 'the disk is full'); END");
  // Taken once the trigger exists. Deletes that ran before the refused one have to be rolled back
  // for the two dumps to be equal.
  const auto before = dump(connection());
  EXPECT_EQ(fails("permanently_delete_role", R"({"roleId":1})"), GetParam().error);
  EXPECT_EQ(dump(connection()), before);

  // Nothing was left open: the next command writes and commits as usual.
  sql("DROP TRIGGER refuse");
  EXPECT_EQ(ok("permanently_delete_role", R"({"roleId":1})"), nullptr);
  // With the helper's WHERE clause this counts roles with id 1, so "0" means the repeated command
  // really removed the role.
  EXPECT_EQ(column("COUNT(*)"), "0");
}

// Each row stops a different step, and the start of the message tells which one failed.
INSTANTIATE_TEST_SUITE_P(
    Table, PermanentDeletionFailureTest,
    ::testing::Values(InjectedFailure{"sessions", "Failed to permanently delete sessions: the disk is full"},
                      InjectedFailure{"candidates", "Failed to permanently delete candidates: the disk is full"},
                      InjectedFailure{"roles", "Failed to permanently delete role: the disk is full"}));

}  // namespace

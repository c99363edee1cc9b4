/*
 * Checks how stored roles are read back and what is derived from them. The database tests fill a
 * table that accepts NULL and values of any type, then read it through fetch_role or list_roles
 * and compare JSON, ids or exact error texts. The remaining tests need no database: they build a
 * role in memory and check the profile and the context text made from it. Error texts include
 * column positions and names, so changing the select list of the queries changes the expected
 * results here.
 */
#include "roles/roles.h"

#include <gtest/gtest.h>

#include "json/json.h"
#include "support/database.h"

namespace {

// Every column without a type, NOT NULL or default, as rows written by
// earlier versions of the application may be.
constexpr std::string_view kLooseRolesTable = R"SQL(
CREATE TABLE roles (
  id INTEGER PRIMARY KEY, title, seniority, jd_text, notes, company_context, question_bank_json,
  question_bank_cache_json, created_at, status, previous_status, closing_date, hiring_target, updated_at,
  primary_language, recruiter_bank_json, hiring_manager_bank_json, interviewer_bank_json, role_profile_json,
  scoring_rubric_json, company_name, company_description, target_market, tech_stack, employee_count, work_mode,
  location
);
)SQL";

// Each test gets a new fixture object and with it an empty in-memory database, so ids can be
// reused from test to test.
class RoleReadTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(connection().execute_batch(kLooseRolesTable)); }

  db::Connection& connection() { return *state.connection.lock_ignoring_poison(); }

  // A role with only the columns that have no fallback.
  void insert(std::int64_t id, std::string_view created_at, std::string_view status = "active") {
    // An empty status is stored as NULL, not as empty text, which lets tests create a row whose
    // status is missing.
    ASSERT_TRUE(connection().execute(
        "INSERT INTO roles (id, title, seniority, jd_text, notes, question_bank_json, question_bank_cache_json, "
        "created_at, status) VALUES (?1, 'Engineer', 'Senior', 'Build', '', '[]', '[]', ?2, ?3)",
        {id, created_at, status.empty() ? db::SqlValue(nullptr) : db::SqlValue(status)}));
  }

  // The text goes into the statement as it is, so callers quote their own strings and may set
  // several columns at once. Only role 1 is changed, so it has to be inserted first.
  void set(const std::string& assignment) {
    ASSERT_TRUE(connection().execute("UPDATE roles SET " + assignment + " WHERE id = 1"));
  }

  std::vector<std::int64_t> listed_ids(std::optional<bool> include_closed) {
    // The variable has the name of the namespace, but before a :: only namespaces and types are
    // looked up, so roles::Role in the loop below still resolves.
    Result<std::vector<roles::Role>> roles = roles::list_roles(state, include_closed);
    EXPECT_TRUE(roles) << roles.error();
    std::vector<std::int64_t> ids;
    // A failed read is already recorded above without ending the test. Skipping the loop avoids
    // reading a value that is not there and returns an empty list.
    if (roles) {
      for (const roles::Role& role : *roles) ids.push_back(role.id);
    }
    return ids;
  }

  db::DbState state{testing_support::open_file(":memory:")};
};

TEST_F(RoleReadTest, MissingValuesReadAsThoseOfANewRole) {
  insert(1, "2024-05-01 10:00:00", "");
  Result<roles::Role> role = roles::fetch_role(connection(), 1);
  ASSERT_TRUE(role) << role.error();
  // Compared as text, so the order of the keys is checked as well. The missing updated_at takes
  // the value of created_at, and is_closed is worked out from the status, as the table has no such
  // column.
  EXPECT_EQ(json::to_text(*role),
            R"({"id":1,"title":"Engineer","seniority":"Senior","jd_text":"Build","notes":"","company_context":"",)"
            R"("question_bank_json":"[]","question_bank_cache_json":"[]","created_at":"2024-05-01 10:00:00",)"
            R"("status":"active","previous_status":"active","closing_date":"","hiring_target":1,)"
            R"("updated_at":"2024-05-01 10:00:00","primary_language":"mixed","recruiter_bank_json":"[]",)"
            R"("hiring_manager_bank_json":"[]","interviewer_bank_json":"[]","role_profile_json":"{}",)"
            R"("scoring_rubric_json":"{}","company_name":"","company_description":"","target_market":"",)"
            R"("tech_stack":"","employee_count":"","work_mode":"","location":"","is_closed":false})");
}

// The expected value is JSON text, so a string carries its own quotes while numbers and true or
// false stand bare.
struct ReadCase {
  const char* assignment;
  const char* key;
  const char* value;  // JSON
};

class RoleReadRuleTest : public RoleReadTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(RoleReadRuleTest, StoredValueReadsAs) {
  insert(1, "2024-05-01 10:00:00");
  set(GetParam().assignment);
  Result<roles::Role> role = roles::fetch_role(connection(), 1);
  ASSERT_TRUE(role) << role.error();
  // Both sides are parsed, so the type counts too: the number 1 would not equal the string "1".
  EXPECT_EQ(nlohmann::json::parse(json::to_text(*role))[GetParam().key], nlohmann::json::parse(GetParam().value));
}

// Hiring targets below 1 are raised to 1, so -3 reads as 1 while 4 stays 4. Languages are matched
// without regard to case or outer spaces, and unknown ones become mixed. The closed status is
// matched exactly, so Closed with a capital does not count.
INSTANTIATE_TEST_SUITE_P(Table, RoleReadRuleTest,
                         ::testing::Values(ReadCase{"hiring_target = 0", "hiring_target", "1"},
                                           ReadCase{"hiring_target = -3", "hiring_target", "1"},
                                           ReadCase{"hiring_target = 4", "hiring_target", "4"},
                                           ReadCase{"updated_at = ''", "updated_at", R"("2024-05-01 10:00:00")"},
                                           ReadCase{"updated_at = '2024-06-02 08:00:00'", "updated_at",
                                                    R"("2024-06-02 08:00:00")"},
                                           ReadCase{"primary_language = 'ENGLISH'", "primary_language", R"("en")"},
                                           ReadCase{"primary_language = ' Arabic '", "primary_language", R"("ar")"},
                                           ReadCase{"primary_language = 'ar'", "primary_language", R"("ar")"},
                                           ReadCase{"primary_language = ''", "primary_language", R"("mixed")"},
                                           ReadCase{"primary_language = 'french'", "primary_language", R"("mixed")"},
                                           ReadCase{"status = 'closed'", "is_closed", "true"},
                                           ReadCase{"status = 'Closed'", "is_closed", "false"},
                                           ReadCase{"status = 'closing_soon'", "is_closed", "false"},
                                           ReadCase{"status = 'deleted'", "is_closed", "false"}));

TEST_F(RoleReadTest, AnUnreadableRoleNamesItsIdAndCause) {
  insert(1, "2024-05-01 10:00:00");
  // A read that succeeds by mistake gives <ok>, so the comparison fails with a clear message
  // instead of asking a good result for its error.
  auto fetch_error = [&](std::int64_t id) {
    Result<roles::Role> role = roles::fetch_role(connection(), id);
    return role ? "<ok>" : role.error();
  };
  EXPECT_EQ(fetch_error(9), "Failed to fetch role 9: Query returned no rows");
  set("title = NULL");
  // Positions count from 0, so id is 0 and title is 1.
  EXPECT_EQ(fetch_error(1), "Failed to fetch role 1: Invalid column type Null at index: 1, name: title");
  set("title = 'Engineer', hiring_target = 'many'");
  // The title is repaired in the same update, or its error at position 1 would be reported first.
  // SQLite ranks text above numbers, so MAX(1, 'many') yields the text, and the column's name is
  // the expression itself.
  EXPECT_EQ(fetch_error(1),
            "Failed to fetch role 1: Invalid column type Text at index: 12, name: MAX(1, COALESCE(hiring_target, 1))");
}

TEST_F(RoleReadTest, ListsNewestFirstAndFiltersByStatus) {
  insert(1, "2024-01-01 09:00:00");
  insert(2, "2024-03-01 09:00:00", "closing_soon");
  insert(3, "2024-02-01 09:00:00", "closed");
  insert(4, "2024-04-01 09:00:00", "deleted");
  insert(5, "2024-01-01 09:00:00", "");  // a NULL status counts as active
  insert(6, "not a date");
  // Later than role 2 as text, earlier as a time (2024-02-29 22:00 UTC).
  insert(7, "2024-03-01 10:00:00+12:00");

  // Role 7 follows role 2 because times are compared in UTC. Roles 5 and 1 share a time and the
  // higher id comes first; the unreadable date of role 6 puts it last.
  const std::vector<std::int64_t> open_roles = {2, 7, 5, 1, 6};
  // Leaving the choice out gives the same list as false. With true, role 3 joins between 7 and 5
  // by its date, but the deleted role 4 stays out.
  EXPECT_EQ(listed_ids(std::nullopt), open_roles);
  EXPECT_EQ(listed_ids(false), open_roles);
  EXPECT_EQ(listed_ids(true), (std::vector<std::int64_t>{2, 7, 3, 5, 1, 6}));
}

TEST_F(RoleReadTest, OneUnreadableRowFailsTheWholeList) {
  insert(1, "2024-01-01 09:00:00");
  insert(2, "2024-01-02 09:00:00");
  ASSERT_TRUE(connection().execute("UPDATE roles SET jd_text = NULL WHERE id = 1"));
  Result<std::vector<roles::Role>> roles = roles::list_roles(state, true);
  ASSERT_FALSE(roles);
  // Unlike the error for a single role, this one does not say which id failed, only the column.
  EXPECT_EQ(roles.error(), "Failed to read roles: Invalid column type Null at index: 3, name: jd_text");

  // A deleted role is never read, so it cannot spoil the list.
  ASSERT_TRUE(connection().execute("UPDATE roles SET status = 'deleted' WHERE id = 1"));
  EXPECT_EQ(listed_ids(true), (std::vector<std::int64_t>{2}));
}

roles::Role role_with(std::string title, std::string seniority, std::string profile) {
  roles::Role role;
  role.title = std::move(title);
  role.seniority = std::move(seniority);
  role.role_profile_json = std::move(profile);
  return role;
}

TEST(CachedRoleProfileTest, FallbackIsBuiltFromTitleAndSeniority) {
  const std::string fallback =
      R"({"role_category":"other","seniority_level":"staff","primary_skills":[],"secondary_skills":[],)"
      R"("key_responsibilities":[],"interview_focus_areas":["Data Lead"],)"
      R"("suggested_interview_structure":{"screening":[],"deep_dive":[],"cultural":[]},)"
      R"("question_complexity":"high_level_conceptual","red_flags_to_probe":[]})";
  // None of these is a usable profile: an empty object, empty text, text that is not JSON, an
  // object without question_complexity, and a complete one with more text after it. The last two
  // name the category data, yet the result says other, so nothing is salvaged from them.
  for (const char* stored : {"{}", "", "not json", R"({"role_category":"data","seniority_level":"staff"})",
                             R"({"role_category":"data","seniority_level":"staff","question_complexity":"x"} {})"}) {
    EXPECT_EQ(json::to_text(roles::cached_role_profile(role_with("Data Lead", "Staff", stored))), fallback) << stored;
  }
}

TEST(CachedRoleProfileTest, AStoredProfileIsUsedAsItIs) {
  // Whitespace around the object is allowed. The stored level lead wins over the role's Staff, and
  // the absent focus areas stay empty instead of being filled with the title as in the fallback.
  const ai::RoleProfile profile = roles::cached_role_profile(
      role_with("Data Lead", "Staff",
                "\n {\"role_category\":\"data\",\"seniority_level\":\"lead\",\"question_complexity\":\"deep\","
                "\"primary_skills\":[\"SQL\"]} "));
  EXPECT_EQ(profile.role_category, "data");
  EXPECT_EQ(profile.seniority_level, "lead");
  EXPECT_EQ(profile.primary_skills, std::vector<std::string>{"SQL"});
  EXPECT_TRUE(profile.interview_focus_areas.empty());
}

struct ContextCase {
  std::vector<std::string> fields;  // the seven company fields in label order; missing ones are empty
  const char* context;
  const char* expected;
};

class RoleSuggestionContextTest : public ::testing::TestWithParam<ContextCase> {};

TEST_P(RoleSuggestionContextTest, Text) {
  roles::Role role;
  // The order must match the labels in the expected text, because each case fills the fields by
  // position. A case may give fewer than seven values but not more, or the loop would run past
  // this array.
  std::string* fields[] = {&role.company_name,   &role.company_description, &role.target_market, &role.tech_stack,
                           &role.employee_count, &role.work_mode,           &role.location};
  for (std::size_t i = 0; i < GetParam().fields.size(); ++i) *fields[i] = GetParam().fields[i];
  role.company_context = GetParam().context;
  EXPECT_EQ(roles::role_suggestion_context(role), GetParam().expected);
}

// Values are trimmed, and blank ones, a no-break space included, lose their whole line. A heading
// appears only if its section has content, and an empty line separates the two sections when both
// are there.
INSTANTIATE_TEST_SUITE_P(
    Table, RoleSuggestionContextTest,
    ::testing::Values(ContextCase{{}, "", ""}, ContextCase{{" ", "\t", "\u00a0"}, "   ", ""},
                      ContextCase{{}, "  Probe system design \n", "Probe system design"},
                      ContextCase{{" Acme "}, "", "COMPANY DETAILS:\nCompany: Acme"},
                      ContextCase{
                          {"Acme", "", "", "", "", "remote"},
                          "Focus on APIs",
                          "COMPANY DETAILS:\nCompany: Acme\nWork mode: remote\n\nINTERVIEW CONTEXT:\nFocus on APIs"},
                      ContextCase{{"Acme", "Payroll software", "SMEs", "Go, Postgres", "40", "hybrid", "Riyadh"},
                                  " ",
                                  "COMPANY DETAILS:\nCompany: Acme\nWhat we do: Payroll software\nTarget market: SMEs\n"
                                  "Tech stack: Go, Postgres\nTeam size: 40\nWork mode: hybrid\nLocation: Riyadh"},
                      ContextCase{{"  ", "", "", "", "", "", " Dubai "}, "", "COMPANY DETAILS:\nLocation: Dubai"}));

}  // namespace

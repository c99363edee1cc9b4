// Creating a role with AI generation and regenerating its bank, through the
// dispatcher, against the database on a temporary file and a fake service.
#include "roles/role_generation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>

#include "support/eventually.h"
#include "support/fake_http_service.h"
#include "support/team_fixture.h"

namespace {

using namespace std::chrono_literals;
using testing_support::chat_reply;
using testing_support::rows;
using testing_support::scalar;
using testing_support::ScriptedAnswer;

// Text that only the classification, questions or rubric prompt contains.
constexpr const char* kClassifying = "Analyze this job description";
constexpr const char* kAskingQuestions = "Generate exactly 12 interview questions";
constexpr const char* kAskingRubric = "create a weighted scoring rubric";

// It has just the three keys a profile cannot do without. It must end with its closing brace,
// because the first test cuts off the last character to append another key.
const std::string kGeneratedProfile =
    R"({"role_category":"qa","seniority_level":"senior","question_complexity":"hands_on_technical"})";
// The same profile after it has been parsed and written again: lists that were absent are empty
// and the keys have a fixed order. Tests compare it as text, so a change in key order fails them
// too.
const std::string kStoredProfile =
    R"({"role_category":"qa","seniority_level":"senior","primary_skills":[],"secondary_skills":[],)"
    R"("key_responsibilities":[],"interview_focus_areas":[],"suggested_interview_structure":)"
    R"({"screening":[],"deep_dive":[],"cultural":[]},"question_complexity":"hands_on_technical",)"
    R"("red_flags_to_probe":[]})";
// The weight is the integer 1 here but 1.0 in the stored rubric, which shows that the rubric is
// parsed and rewritten, not copied.
const std::string kRubric =
    R"({"categories":[{"name":"Craft","weight":1,"criteria":["tests"],"1_star":"p","3_star":"o","5_star":"e"}]})";

// Builds the model's answer with ids q1 up to the given count. Tests pass 12 for a good answer and
// 11 for one that must be refused.
std::string questions(int count) {
  nlohmann::json list = nlohmann::json::array();
  for (int i = 1; i <= count; ++i) {
    list.push_back({{"id", std::string("q").append(std::to_string(i))}, {"text", "Question " + std::to_string(i)},
                    {"category", "deep_dive"}, {"focus_area", "testing"}, {"expected_depth", "10_min"},
                    {"resume_connection", ""}});
  }
  // A lone pair that starts with a string becomes an object, so this gives {"questions":[...]}.
  // The stored bank is the inner array, which is why tests count its size as 12.
  return nlohmann::json{{"questions", list}}.dump();
}

class RoleGenerationTest : public testing_support::TeamFixture {
 protected:
  void SetUp() override {
    TeamFixture::SetUp();
    // The last argument replaces a value already set in the environment, so requests reach this
    // test's own fake and not a real service.
    setenv("QUOREL_AI_BASE_URL", fake.base_url().c_str(), 1);
    setenv("QUOREL_AI_API_KEY", "test-key", 1);
    admin = first_admin();
  }
  // Environment variables belong to the whole process. Left in place, they would point later tests
  // at a fake that no longer exists.
  void TearDown() override {
    unsetenv("QUOREL_AI_BASE_URL");
    unsetenv("QUOREL_AI_API_KEY");
  }

  // The extra text is pasted inside the input object, so it must be empty or start with a comma.
  // Title and description carry outer spaces so that tests can see them trimmed.
  std::string create_args(const std::string& extra = "") {
    return R"({"input":{"title":" QA Lead ","seniority":"Senior","jd_text":" Own the test strategy. ")" + extra + "}}";
  }

  std::string role_count() { return scalar(connection(), "SELECT COUNT(*) FROM roles"); }

  testing_support::FakeHttpService fake;
  std::int64_t admin = 0;
};

TEST_F(RoleGenerationTest, CreatesTheRoleWithProfileBanksAndRubricInOneInsert) {
  // Swaps the closing brace for one more key. The unknown key must be gone from the stored
  // profile, which is compared with kStoredProfile below.
  fake.answer_when(kClassifying, chat_reply(kGeneratedProfile.substr(0, kGeneratedProfile.size() - 1) + R"(,"extra":true})"));
  fake.answer_when(kAskingQuestions, chat_reply(questions(12)));
  fake.answer_when(kAskingRubric, chat_reply(kRubric));
  const ipc::Json role = ok("create_role_and_generate", create_args(R"(,"primary_language":"Arabic")"));

  // One request each for classification, questions and rubric. The fake picks answers by prompt
  // text, so their order does not matter.
  EXPECT_EQ(fake.requests().size(), 3u);
  EXPECT_EQ(role["title"], "QA Lead");
  EXPECT_EQ(role["jd_text"], "Own the test strategy.");
  EXPECT_EQ(role["primary_language"], "ar");
  EXPECT_EQ(role["notes"], "");
  EXPECT_EQ(role["company_context"], "");
  EXPECT_EQ(role["status"], "active");
  EXPECT_EQ(role["role_profile_json"], kStoredProfile);
  EXPECT_EQ(role["scoring_rubric_json"],
            R"({"categories":[{"name":"Craft","weight":1.0,"criteria":["tests"],"1_star":"p","3_star":"o","5_star":"e"}]})");
  const std::string bank = role["question_bank_json"];
  EXPECT_EQ(nlohmann::json::parse(bank).size(), 12u);
  // A new role starts with the same questions in all five bank columns, so the other four must
  // equal question_bank_json character for character.
  for (const char* column : {"question_bank_cache_json", "recruiter_bank_json", "hiring_manager_bank_json",
                             "interviewer_bank_json"}) {
    EXPECT_EQ(role[column], bank) << column;
  }
  // The questions were asked for an administrator, without a resume.
  for (const auto& request : fake.requests()) {
    if (request.body.find(kAskingQuestions) == std::string::npos) continue;
    // The request body is JSON, where a line break is written as a backslash and an n, hence the
    // doubled backslash here.
    EXPECT_NE(request.body.find("INTERVIEWER TYPE: admin\\n"), std::string::npos);
    EXPECT_NE(request.body.find("No candidate resume supplied"), std::string::npos);
  }
  EXPECT_EQ(rows(connection(), "SELECT action, entity_id, details FROM audit_logs WHERE action = 'create_role'"),
            (std::vector<std::vector<std::string>>{{"create_role", std::to_string(role["id"].get<int>()), "QA Lead"}}));
}

TEST_F(RoleGenerationTest, AnEditedProfileSkipsClassificationAndIsStoredNormalised) {
  fake.answer_when(kAskingQuestions, chat_reply(questions(12)));
  fake.answer_when(kAskingRubric, chat_reply(kRubric));
  // The profile travels as a string inside the JSON arguments, so its quotes need the backslashes.
  // Its keys are out of order and one is unknown, to show that the stored text is rebuilt.
  const std::string edited =
      R"({\"question_complexity\":\"hands_on_technical\",\"extra\":1,\"role_category\":\"qa\",\"seniority_level\":\"senior\"})";
  const ipc::Json role = ok("create_role_and_generate", create_args(R"(,"role_profile_json":")" + edited + "\""));
  EXPECT_EQ(fake.requests().size(), 2u);
  EXPECT_EQ(role["role_profile_json"], kStoredProfile);
  EXPECT_EQ(role["primary_language"], "mixed");

  // Column 22 is the closing brace of {"role_category":"qa"}: the parser can only tell that a
  // field is missing once the object ends.
  EXPECT_EQ(fails("create_role_and_generate", create_args(R"(,"role_profile_json":"{\"role_category\":\"qa\"}")")),
            "Invalid edited role profile: missing field `seniority_level` at line 1 column 22");
  // Still the two requests of the first call, so a bad profile is refused before the service is
  // asked.
  EXPECT_EQ(fake.requests().size(), 2u);
}

TEST_F(RoleGenerationTest, TheFirstFailureReturnsAtOnceAndNothingIsStored) {
  fake.answer_when(kClassifying, chat_reply(kGeneratedProfile));
  // Waiting for this ten-minute answer would break the time limit below, so the rubric's failure
  // has to end the command by itself.
  fake.answer_when(kAskingQuestions, ScriptedAnswer{200, questions(12), "application/json", 10min});
  fake.answer_when(kAskingRubric, ScriptedAnswer{503, R"({"message":"Rubric service down"})"});
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(fails("create_role_and_generate", create_args()), "Rubric service down");
  EXPECT_LT(std::chrono::steady_clock::now() - started, testing_support::kPatience);
  EXPECT_EQ(role_count(), "0");
}

// A case of its own: the abandoned questions request above may reach the fake
// only after this case's answers are scripted, and take one of them.
TEST_F(RoleGenerationTest, AWrongQuestionCountFailsAndNothingIsStored) {
  fake.answer_when(kClassifying, chat_reply(kGeneratedProfile));
  fake.answer_when(kAskingQuestions, chat_reply(questions(11)));
  fake.answer_when(kAskingRubric, chat_reply(kRubric));
  EXPECT_EQ(fails("create_role_and_generate", create_args()), "Groq returned 11 questions; expected 12");
  EXPECT_EQ(role_count(), "0");
}

// The questions' answer is held until the creator has changed, so the change
// surely lands after the first check and before the insert.
TEST_F(RoleGenerationTest, TheCreatorIsCheckedAgainBeforeTheInsert) {
  const std::int64_t interviewer = add_user("Ivo", "interviewer");
  fake.answer_when(kClassifying, chat_reply(kGeneratedProfile));
  ScriptedAnswer held_questions = chat_reply(questions(12));
  held_questions.held = true;
  fake.answer_when(kAskingQuestions, held_questions);
  fake.answer_when(kAskingRubric, chat_reply(kRubric));
  // The command blocks until its answer is released, so it runs on another thread while this one
  // changes the user.
  auto reply = std::async(std::launch::async, [&] { return fails("create_role_and_generate", create_args()); });
  const auto asks_for_questions = [](const testing_support::RecordedRequest& request) {
    return request.body.find(kAskingQuestions) != std::string::npos;
  };
  // The outcome is kept and asserted only after the release. An assertion that returned earlier
  // would destroy the future, whose destructor waits for a command still stuck on the held answer.
  const bool asked = testing_support::eventually(
      [&] { return std::ranges::any_of(fake.requests(), asks_for_questions); }, testing_support::kPatience);
  become(interviewer);
  fake.release_answers();
  ASSERT_TRUE(asked) << "the questions were never asked for";
  EXPECT_EQ(reply.get(), "403 Forbidden: interviewer cannot perform create_roles");
  EXPECT_EQ(role_count(), "0");

  EXPECT_EQ(fails("create_role_and_generate", create_args()), "403 Forbidden: interviewer cannot perform create_roles");
  // The current user is still an interviewer, yet the lower-case seniority is what gets reported:
  // input is validated before permission is checked.
  EXPECT_EQ(fails("create_role_and_generate", R"({"input":{"title":"QA","seniority":"senior","jd_text":"x"}})"),
            "Seniority must be Junior, Mid, Senior, or Staff");
}

class RegenerationTest : public RoleGenerationTest {
 protected:
  // Inserts the role directly, without the service, with the bank ["old"] as a marker for an
  // untouched role. It uses EXPECT because ASSERT cannot be used in a function that returns a
  // value.
  std::int64_t stored_role(const std::string& status = "active", const std::string& profile = kStoredProfile) {
    EXPECT_TRUE(connection().execute(
        "INSERT INTO roles (title, seniority, jd_text, status, role_profile_json, question_bank_json) "
        "VALUES ('QA', 'Senior', 'jd', ?1, ?2, '[\"old\"]')",
        {std::string_view(status), std::string_view(profile)}));
    return connection().last_insert_rowid();
  }
  std::string regenerate(std::int64_t id) { return fails("regenerate_role_questions", R"({"id":)" + std::to_string(id) + "}"); }
};

TEST_F(RegenerationTest, ReplacesAllFiveBanksOfAnActiveRole) {
  const std::int64_t id = stored_role();
  fake.answer(chat_reply(questions(12)));
  const ipc::Json role = ok("regenerate_role_questions", R"({"id":)" + std::to_string(id) + "}");
  const std::string bank = role["question_bank_json"];
  EXPECT_EQ(nlohmann::json::parse(bank).size(), 12u);
  // A NULL in one bank would make the joined text NULL, which COUNT leaves out. So 1 means that
  // the single role has a value in all five.
  EXPECT_EQ(scalar(connection(), "SELECT COUNT(DISTINCT question_bank_json || '|' || question_bank_cache_json || '|' || "
                                 "recruiter_bank_json || '|' || hiring_manager_bank_json || '|' || interviewer_bank_json) "
                                 "FROM roles"),
            "1");
  EXPECT_EQ(scalar(connection(), "SELECT recruiter_bank_json = question_bank_json FROM roles"), "1");
}

TEST_F(RegenerationTest, RefusesBeforeAskingWhenTheRoleCannotTakeABank) {
  EXPECT_EQ(regenerate(stored_role("closing_soon")), "Only active roles can regenerate questions");
  // An empty object is a profile that was never analysed, and is refused even though the role is
  // active.
  EXPECT_EQ(regenerate(stored_role("active", "{}")), "Analyze and save a role profile before regenerating questions");
  EXPECT_EQ(regenerate(404), "Failed to fetch role 404: Query returned no rows");
  EXPECT_TRUE(fake.requests().empty());
}

TEST_F(RegenerationTest, ARoleClosedOrRemovedDuringTheRequestKeepsItsBank) {
  for (const std::string change : {"UPDATE roles SET status = 'closed' WHERE id = ?1", "DELETE FROM roles WHERE id = ?1"}) {
    const std::int64_t id = stored_role();
    // Requests add up over both rounds of the loop, so the wait below looks for one more than
    // before.
    const std::size_t asked_before = fake.requests().size();
    fake.answer(chat_reply(questions(12)));
    // Held until the change is made, so that it lands during the request.
    fake.hold_answers();
    auto reply = std::async(std::launch::async, [&] { return regenerate(id); });
    const bool asked = testing_support::eventually([&] { return fake.requests().size() > asked_before; },
                                                   testing_support::kPatience);
    bool changed = false;
    {
      // If the command held the database lock while waiting for the service, this would block for
      // good, as the answer is released only afterwards. The block ends before that release so the
      // command can get the database to check the role again.
      auto locked = state->lock();
      changed = static_cast<bool>((**locked).execute(change, {id}));
    }
    fake.release_answers();
    ASSERT_TRUE(asked) << "the service was never asked";
    ASSERT_TRUE(changed);
    const std::string expected = change.starts_with("UPDATE") ? "Only active roles can regenerate questions"
                                                              : "Failed to fetch role " + std::to_string(id) +
                                                                    ": Query returned no rows";
    EXPECT_EQ(reply.get(), expected);
    // After the update the role still has ["old"], and after the delete there is no row to count,
    // so 0 holds in both rounds.
    EXPECT_EQ(scalar(connection(), "SELECT COUNT(*) FROM roles WHERE question_bank_json != '[\"old\"]'"), "0");
  }
}

}  // namespace

// The three AI commands that work on no stored record, driven through the
// dispatcher against a fake of the chat service.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ai/question_generation.h"
#include "ipc/command_table.h"
#include "json/json.h"
#include "support/fake_app.h"
#include "support/fake_http_service.h"
#include "support/invoke.h"

namespace {

using testing_support::chat_reply;
using testing_support::error_text;

// The keys stand in the order in which classify_role writes them, not alphabetically, because a
// test compares its reply with this text. The text must end in the closing brace: that test takes
// the last character off to add another key.
const std::string kProfile =
    R"({"role_category":"technical_engineering","seniority_level":"senior","primary_skills":["C++"],)"
    R"("secondary_skills":[],"key_responsibilities":["Ship"],"interview_focus_areas":["Design"],)"
    R"("suggested_interview_structure":{"screening":["Basics"],"deep_dive":[],"cultural":[]},)"
    R"("question_complexity":"hands_on_technical","red_flags_to_probe":[]})";

// The profile above as the prompts quote it, indented by two spaces; the two have to change
// together. The tests pass the profile as an nlohmann::json value, which sorts its keys, so this
// order shows that the commands write the profile in an order of their own instead of echoing the
// argument.
const std::string kPrettyProfile = R"({
  "role_category": "technical_engineering",
  "seniority_level": "senior",
  "primary_skills": [
    "C++"
  ],
  "secondary_skills": [],
  "key_responsibilities": [
    "Ship"
  ],
  "interview_focus_areas": [
    "Design"
  ],
  "suggested_interview_structure": {
    "screening": [
      "Basics"
    ],
    "deep_dive": [],
    "cultural": []
  },
  "question_complexity": "hands_on_technical",
  "red_flags_to_probe": []
})";

// Without `extra` the result is a bare array. With it, `extra` has to open an object and end at a
// key's colon, since one closing brace is added: {"questions": gives {"questions":[...]}.
std::string questions_json(int count, const std::string& extra = "") {
  nlohmann::json list = nlohmann::json::array();
  for (int i = 1; i <= count; ++i) {
    // nlohmann::json makes an object only of a list whose elements are all pairs that begin with a
    // string. The outer list therefore becomes an object and {"a", "b"} an array.
    list.push_back({{"id", std::string("q").append(std::to_string(i))}, {"text", "Question " + std::to_string(i)},
                    {"category", "screening"}, {"focus_area", "sql"}, {"expected_depth", "5_min"},
                    {"follow_up_probes", {"a", "b"}}, {"resume_connection", "none"}});
  }
  return extra.empty() ? list.dump() : extra + list.dump() + "}";
}

// Commands are called by name with JSON arguments, as a page would call them, and the chat service
// they reach is the fake. The commands take no address or key, so both go through the environment.
class GenerationCommandsTest : public ::testing::Test {
 protected:
  // The members, the dispatcher among them, are built before this runs, so the tests rely on the
  // settings being read when a command runs.
  void SetUp() override {
    setenv("QUOREL_AI_BASE_URL", fake.base_url().c_str(), 1);
    setenv("QUOREL_AI_API_KEY", "test-key", 1);
  }
  // The environment belongs to the whole process; left set, it would point later tests at a fake
  // that no longer exists.
  void TearDown() override {
    unsetenv("QUOREL_AI_BASE_URL");
    unsetenv("QUOREL_AI_API_KEY");
  }

  ipc::Reply invoke(const std::string& command, const nlohmann::json& args) {
    return testing_support::invoke(dispatcher, command, args.dump());
  }

  // The user message of the n-th request the service received.
  std::string prompt(std::size_t n = 0) {
    // Message 0 is the system message and message 1 the user's. at() throws when fewer requests
    // have arrived, so a command that sent nothing fails the test here.
    return nlohmann::json::parse(fake.requests().at(n).body)["messages"][1]["content"];
  }

  testing_support::FakeHttpService fake;
  testing_support::FakeApp app;
  runtime::TaskPool tasks;
  // Takes `app` and `tasks` when it is built, so it has to be declared after them: members are
  // initialised in the order of their declaration.
  ipc::Dispatcher dispatcher{ipc::command_table(), app, tasks};
};

TEST_F(GenerationCommandsTest, ClassifyRoleSendsTheJobDescriptionAndKeepsTheNineKeys) {
  // The answer is the profile with a further key, `confidence`, inside a Markdown code fence. The
  // reply must equal kProfile again, so both the fence and the unknown key have to go.
  fake.answer(chat_reply("```json\n" + kProfile.substr(0, kProfile.size() - 1) + R"(,"confidence":0.9})" + "\n```"));
  const ipc::Reply reply = invoke("classify_role", {{"jdText", "\nBuild things.\n"}});
  ASSERT_TRUE(reply.ok) << reply.json;
  EXPECT_EQ(reply.json, kProfile);

  const nlohmann::json body = nlohmann::json::parse(fake.requests().at(0).body);
  EXPECT_EQ(body["messages"][0]["content"],
            "You are a universal hiring intelligence engine. Infer role-specific intelligence from the supplied "
            "evidence instead of relying on hardcoded job-title rules. Return valid JSON only.");
  EXPECT_EQ(body["temperature"], 0.25);
  // The job description goes in untrimmed: its own line breaks stand before and after "Build
  // things.", in addition to those of the prompt.
  EXPECT_EQ(prompt(),
            "Analyze this job description and classify it. This must work for any role, including engineering, QA, "
            "SEO, architecture, Salesforce, product, sales, compliance, and administration.\n\nJOB DESCRIPTION:\n"
            "\nBuild things.\n\n\nReturn exactly this JSON shape:\n"
            R"({"role_category":"technical_engineering|sales|design|product|operations|hr|finance|legal|other",)"
            R"("seniority_level":"junior|mid|senior|staff|executive","primary_skills":["skill1"],)"
            R"("secondary_skills":["skill2"],"key_responsibilities":["responsibility"],)"
            R"("interview_focus_areas":["area1","area2","area3"],"suggested_interview_structure":)"
            R"({"screening":["topic"],"deep_dive":["topic"],"cultural":["topic"]},"question_complexity":)"
            R"("high_level_conceptual|hands_on_technical|process_oriented|relationship_based",)"
            R"("red_flags_to_probe":["flag"]})");
}

struct ClassifyCase {
  const char* reply;
  const char* expected;  // the profile written back, or the error
};

class ClassifyRoleReplyTest : public GenerationCommandsTest, public ::testing::WithParamInterface<ClassifyCase> {};

TEST_P(ClassifyRoleReplyTest, ReadsTheProfileStrictly) {
  fake.answer(chat_reply(GetParam().reply));
  const ipc::Reply reply = invoke("classify_role", {{"jdText", "QA"}});
  // Success and failure share one expected text, so a case that should fail but succeeds shows the
  // profile it produced.
  EXPECT_EQ(reply.ok ? reply.json : error_text(reply), GetParam().expected);
}

// The first case shows that missing lists become empty and that values outside the prompt's
// choices, even an empty one, are kept. A missing `question_complexity` is refused, and null is
// not the same as a missing list. An array is read by position: "qa" and "mid" fill positions 0
// and 1, positions 2 to 6 may be absent, and `question_complexity` at position 7 is the first
// required one missing, hence "invalid length 7".
INSTANTIATE_TEST_SUITE_P(
    Table, ClassifyRoleReplyTest,
    ::testing::Values(
        ClassifyCase{R"({"role_category":"qa","seniority_level":"wizard","question_complexity":""})",
                     R"({"role_category":"qa","seniority_level":"wizard","primary_skills":[],"secondary_skills":[],)"
                     R"("key_responsibilities":[],"interview_focus_areas":[],"suggested_interview_structure":)"
                     R"({"screening":[],"deep_dive":[],"cultural":[]},"question_complexity":"","red_flags_to_probe":[]})"},
        ClassifyCase{R"({"role_category":"qa","seniority_level":"mid"})",
                     "Invalid role profile from Groq: missing field `question_complexity`"},
        ClassifyCase{R"({"role_category":"qa","seniority_level":"mid","question_complexity":"x","primary_skills":null})",
                     "Invalid role profile from Groq: invalid type: null, expected a sequence"},
        ClassifyCase{R"(["qa","mid"])",
                     "Invalid role profile from Groq: invalid length 7, expected struct RoleProfile with 9 elements"},
        ClassifyCase{R"("qa")", "Invalid role profile from Groq: invalid type: string \"qa\", expected struct RoleProfile"},
        ClassifyCase{"no JSON here", "Could not parse JSON from model response"}));

TEST_F(GenerationCommandsTest, ClassifyRoleRefusesABlankDescriptionWithoutAsking) {
  EXPECT_EQ(error_text(invoke("classify_role", {{"jdText", " \n\t "}})), "Job description is required");
  EXPECT_EQ(error_text(invoke("classify_role", {})),
            "invalid args `jdText` for command `classify_role`: command classify_role missing required key jdText");
  // Checked once after both calls: neither the blank description nor the missing key may cost a
  // request.
  EXPECT_TRUE(fake.requests().empty());
}

// The interviewer type is accepted in spite of its blanks, capitals and space, yet the prompt
// quotes it exactly as given, hence the two spaces after "INTERVIEWER TYPE:". A resume of nothing
// but white space counts as none and is replaced by a sentence.
TEST_F(GenerationCommandsTest, GenerateQuestionsFillsThePromptAndKeepsTwelve) {
  fake.answer(chat_reply(questions_json(15, R"({"questions":)")));
  const ipc::Reply reply = invoke("generate_questions", {{"roleProfile", nlohmann::json::parse(kProfile)},
                                                         {"resumeText", " \n "},
                                                         {"interviewerType", " Hiring Manager "}});
  ASSERT_TRUE(reply.ok) << reply.json;
  const nlohmann::json questions = nlohmann::json::parse(reply.json);
  // Fifteen questions came, q1 to q15; the surplus is dropped from the end, so q12 is the last one
  // kept.
  ASSERT_EQ(questions.size(), 12u);
  EXPECT_EQ(questions[11]["id"], "q12");
  // The answer was dumped with sorted keys, `category` first; the reply starts with `id`, so the
  // questions are written in a fixed order of their own.
  EXPECT_TRUE(reply.json.starts_with(
      R"([{"id":"q1","text":"Question 1","category":"screening","focus_area":"sql","expected_depth":"5_min",)"
      R"("follow_up_probes":["a","b"],"resume_connection":"none"},{"id":"q2",)"));
  EXPECT_EQ(prompt(), "You are an expert interviewer for technical_engineering roles at senior level.\n\n"
                      "ROLE PROFILE:\n" +
                          kPrettyProfile +
                          "\n\nCANDIDATE RESUME:\n(No candidate resume supplied; generate role-specific questions "
                          "without inventing experience.)\n\nINTERVIEWER TYPE:  Hiring Manager \n"
                          "- recruiter: high-level screening, culture fit, and basic competence verification\n"
                          "- hiring_manager: deep professional assessment and hands-on capability\n"
                          "- interviewer: focused assigned topic area\n"
                          "- admin: adapt to the evidence and role profile\n\n"
                          "Generate exactly 12 interview questions: 4 screening, 6 deep_dive, and 2 behavioral. Every "
                          "question must be specific to this role profile, match its complexity, reference the resume "
                          "when relevant, and include follow-up probes.\n"
                          R"(Return JSON as {"questions":[{"id":"q1","text":"question text","category":)"
                          R"("screening|deep_dive|behavioral","focus_area":"competency","expected_depth":)"
                          R"("5_min|10_min|20_min","follow_up_probes":["probe1","probe2"],"resume_connection":)"
                          R"("connection to experience"}]}.)");
}

TEST_F(GenerationCommandsTest, GenerateQuestionsRefusesShortOrBrokenBatches) {
  // Scripts one answer and makes one call. Success gives a fixed text, not a count, so the number
  // of questions kept is not checked here.
  const auto generate = [&](const std::string& answer, const std::string& resume = "  Ten years of SQL  ") {
    fake.answer(chat_reply(answer));
    const ipc::Reply reply = invoke("generate_questions", {{"roleProfile", nlohmann::json::parse(kProfile)},
                                                           {"resumeText", resume},
                                                           {"interviewerType", "recruiter"}});
    return reply.ok ? "12 questions" : error_text(reply);
  };
  // The twelve questions are all of category screening and still pass: the mix of 4, 6 and 2 is
  // asked for in the prompt but not demanded of the answer.
  EXPECT_EQ(generate(questions_json(12)), "12 questions");  // a bare array is the list
  // Reads the first request, so it belongs to the call just above; later calls do not change it.
  // The resume keeps its outer blanks.
  EXPECT_NE(prompt().find("CANDIDATE RESUME:\n  Ten years of SQL  \n"), std::string::npos);
  EXPECT_EQ(generate(questions_json(11, R"({"questions":)")), "Groq returned 11 questions; expected 12");
  EXPECT_EQ(generate(R"({"questions":[]})"), "Groq returned 0 questions; expected 12");
  // An object without `questions` is itself taken for the list, which is why the error speaks of a
  // map.
  EXPECT_EQ(generate(R"({"items":[]})"), "Invalid universal questions from Groq: invalid type: map, expected a sequence");

  nlohmann::json broken = nlohmann::json::parse(questions_json(12));
  // Two questions are damaged, but only `resume_connection` is reported. Once that is back, even
  // as an empty string, the batch passes although question 5, counted from 0, still lacks its
  // probes: these may be absent, `resume_connection` may be empty but not absent.
  broken[3].erase("resume_connection");
  broken[5].erase("follow_up_probes");
  EXPECT_EQ(generate(broken.dump()), "Invalid universal questions from Groq: missing field `resume_connection`");
  broken[3]["resume_connection"] = "";
  EXPECT_EQ(generate(broken.dump()), "12 questions");

  // The fake still holds the requests of the calls above, so the count is compared instead of
  // testing for none.
  const std::size_t asked = fake.requests().size();
  EXPECT_EQ(error_text(invoke("generate_questions", {{"roleProfile", nlohmann::json::parse(kProfile)},
                                                      {"resumeText", ""},
                                                      {"interviewerType", ""}})),
            "Role must be recruiter, hiring_manager, admin, or interviewer");
  EXPECT_EQ(fake.requests().size(), asked);
}

TEST_F(GenerationCommandsTest, GenerateScoringRubricTakesTheReplyAsItIs) {
  const auto rubric = [&](const std::string& answer) {
    fake.answer(chat_reply(answer));
    const ipc::Reply reply = invoke("generate_scoring_rubric", {{"roleProfile", nlohmann::json::parse(kProfile)}});
    return reply.ok ? reply.json : error_text(reply);
  };
  // Missing `categories` give an empty list, while null in their place is refused below.
  EXPECT_EQ(rubric("{}"), R"({"categories":[]})");
  EXPECT_EQ(prompt(),
            "For this role profile, create a weighted scoring rubric appropriate to its category, seniority, "
            "responsibilities, and complexity. Return exactly four categories covering role-specific professional "
            "competence, problem solving, communication, and culture contribution; adapt their names and criteria to "
            "this role. The weights must sum to 1.0.\n\nROLE PROFILE:\n" +
                kPrettyProfile +
                "\n\n"
                R"(Return JSON: {"categories":[{"name":"Role-appropriate competency","weight":0.4,"criteria":)"
                R"(["criterion1","criterion2"],"1_star":"poor evidence","3_star":"acceptable evidence",)"
                R"("5_star":"exceptional evidence"}]})");
  // Two categories whose weights sum to 1.5 are accepted, although the prompt asks for four that
  // sum to 1.0. The whole number 1 comes back as 1.0 because weights are floating-point, missing
  // `criteria` become an empty list, and the unknown key `extra` is dropped.
  EXPECT_EQ(rubric(R"({"categories":[{"name":"A","weight":1,"1_star":"p","3_star":"o","5_star":"e"},)"
                   R"({"name":"B","weight":0.5,"criteria":["x"],"1_star":"","3_star":"","5_star":""}],"extra":1})"),
            R"({"categories":[{"name":"A","weight":1.0,"criteria":[],"1_star":"p","3_star":"o","5_star":"e"},)"
            R"({"name":"B","weight":0.5,"criteria":["x"],"1_star":"","3_star":"","5_star":""}]})");
  // A number in quotes is not converted, and the star texts may be empty, as above, but not
  // absent, as the next case shows.
  EXPECT_EQ(rubric(R"({"categories":[{"name":"A","weight":"0.4","1_star":"","3_star":"","5_star":""}]})"),
            "Invalid scoring rubric from Groq: invalid type: string \"0.4\", expected f64");
  EXPECT_EQ(rubric(R"({"categories":[{"name":"A","weight":0.4,"1_star":"","5_star":""}]})"),
            "Invalid scoring rubric from Groq: missing field `3_star`");
  EXPECT_EQ(rubric(R"({"categories":null})"), "Invalid scoring rubric from Groq: invalid type: null, expected a sequence");
}

TEST(UniversalToInterviewQuestionsTest, BuildsTheRubricFromFocusDepthAndProbes) {
  // The values follow the order of the struct's members: id, text, category, focus area, depth,
  // probes, resume connection. Swapping two strings would still compile.
  ai::UniversalQuestion with_probes{"q1", "Why?", "deep_dive", "design", "10_min", {"a", "b"}, "led a team"};
  ai::UniversalQuestion without_probes{"q2", "How?", "screening", "sql", "5_min", {}, ""};
  const auto bank = ai::universal_to_interview_questions({with_probes, without_probes});
  ASSERT_EQ(bank.size(), 2u);
  // The Arabic fields are written as empty strings, not left out, and the probes are joined with
  // "; " in the rubric as well as kept as a list.
  EXPECT_EQ(json::to_text(bank[0]),
            R"({"id":"q1","category":"deep_dive","text_en":"Why?","text_ar":"","rubric_en":"Assess design at 10_min )"
            R"(depth. Follow-ups: a; b","rubric_ar":"","focus_area":"design","expected_depth":"10_min",)"
            R"("follow_up_probes":["a","b"],"resume_connection":"led a team"})");
  // Without probes the label and its trailing space stay.
  EXPECT_EQ(bank[1].rubric_en, "Assess sql at 5_min depth. Follow-ups: ");
}

}  // namespace

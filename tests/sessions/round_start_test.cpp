// Starting an interview round through the dispatcher, against the database on
// a temporary file and a fake AI service.
#include "sessions/round_start.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "sessions/round_opening_fixture.h"
#include "support/captured_output.h"

namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::Not;
using testing_support::ai_questions;
using testing_support::chat_reply;
using testing_support::one_question_bank;
using testing_support::rows;
using testing_support::scalar;
using testing_support::ScriptedAnswer;

// Stands on standard error before the reason whenever the round takes a stored bank in place of
// the AI's questions.
constexpr const char* kFallback = "GROQ: Candidate-specific questions unavailable; using cached bank: ";

// The message inside the body is what the log must repeat after the prefix, so the cases using
// this answer expect "Service down".
const ScriptedAnswer kServiceDown{503, R"({"message":"Service down"})"};

// Adds nothing to the fixture; it gives the plain tests their suite name and the parameterized
// classes below a common base.
class RoundStartTest : public testing_support::RoundOpeningFixture {};

// --- What the AI service answers, and who asks ------------------------------

struct StartReplyCase {
  // Becomes part of the test's name, so it has to be unique in the table and made of letters and
  // digits.
  std::string name;
  std::string acting;  // a team role, or "admin as recruiter"
  ScriptedAnswer answer;
  std::string interviewer_bank;  // replaces the role's interviewer bank unless empty
  // Expected in the reply, in the stored row and in the prompt sent to the service.
  std::string question_mode;
  std::string first_question;  // id of the first question of the round
  // 12 when the AI's list is used, 1 when a bank is, since each bank of the fixture holds a single
  // question.
  std::size_t question_count;
  std::string logged;  // after the fallback prefix on standard error; empty when the AI bank is used
};

// GoogleTest finds this through the parameter's namespace and prints the case by name; otherwise
// it would fall back to dumping the struct's bytes.
void PrintTo(const StartReplyCase& c, std::ostream* out) { *out << c.name; }

class StartReplyTest : public RoundStartTest, public testing::WithParamInterface<StartReplyCase> {};

// Runs one start per case and follows the questions to three places: the reply, the snapshot in
// the database and, for the mode, the prompt. The id of the first question tells the source, as
// each bank's question is named after its bank and the AI's begin at q1.
TEST_P(StartReplyTest, TheRoundTakesTheAiQuestionsOrTheBankOfItsQuestionMode) {
  const StartReplyCase& c = GetParam();
  // The administrator stays the acting user and merely borrows the recruiter's questions:
  // interviewer_type must still be "admin" while question_mode is "recruiter".
  if (c.acting == "admin as recruiter") {
    ok("set_admin_interview_mode", R"({"mode":"recruiter"})");
  } else {
    act_as(c.acting);
  }
  if (!c.interviewer_bank.empty()) sql("UPDATE roles SET interviewer_bank_json = '" + c.interviewer_bank + "'");
  const std::int64_t candidate = insert_candidate("resume_text", "'Ten years at ACME'");
  // Queued before the start, because the request goes out while the command runs.
  fake.answer(c.answer);

  testing_support::CapturedOutput captured(stderr);
  const ipc::Json context = ok("start_interview_session", start_args(candidate));
  const std::string logged = captured.text();

  if (c.logged.empty()) {
    // Looks for the bare "GROQ:" and not the full prefix, so that other messages with this tag
    // would be noticed too.
    EXPECT_THAT(logged, Not(HasSubstr("GROQ:")));
  } else {
    EXPECT_THAT(logged, HasSubstr(kFallback + c.logged));
  }
  EXPECT_EQ(context["question_mode"], c.question_mode);
  EXPECT_EQ(context["interviewer_type"], c.acting == "admin as recruiter" ? "admin" : c.acting);
  // Stops the test on a wrong size, because the next line reads element 0.
  ASSERT_EQ(context["questions"].size(), c.question_count);
  EXPECT_EQ(context["questions"][0]["id"], c.first_question);
  // The round must keep the very questions it was answered with, so later changes to the role's
  // bank cannot alter it. The query needs no WHERE, as this start wrote the single round.
  EXPECT_EQ(ipc::Json::parse(scalar(connection(), "SELECT question_bank_snapshot_json FROM sessions")),
            context["questions"]);
  EXPECT_EQ(rows(connection(), "SELECT interviewer_type, question_mode FROM sessions"),
            (std::vector<std::vector<std::string>>{{context["interviewer_type"], c.question_mode}}));

  // One request per start, also when the service answers 503: the fallback comes without a second
  // attempt.
  ASSERT_EQ(fake.requests().size(), 1u);
  const std::string prompt = fake.requests()[0].body;
  // The body is JSON text, where a line break is written as a backslash and an n; hence the
  // doubled backslash.
  EXPECT_THAT(prompt, HasSubstr("INTERVIEWER TYPE: " + c.question_mode + "\\n"));
  EXPECT_THAT(prompt, HasSubstr("CANDIDATE RESUME:\\nTen years at ACME\\n"));
}

// Twelve questions are wanted: 11 are refused and the bank is used, 15 are cut to q1 through q12.
// The list is accepted with or without the "questions" key around it. An administrator with no
// mode set has question_mode "admin" but draws on the hiring manager's bank, and a bank holding
// just " [] " counts as empty and gives way to the general one.
INSTANTIATE_TEST_SUITE_P(
    Replies, StartReplyTest,
    testing::Values(
        StartReplyCase{"ElevenQuestionsFallBack", "interviewer", chat_reply(ai_questions(11)), "", "interviewer",
                  "interviewer", 1, "Groq returned 11 questions; expected 12"},
        StartReplyCase{"FifteenQuestionsKeepTheFirstTwelve", "hiring_manager", chat_reply(ai_questions(15)), "",
                  "hiring_manager", "q1", 12, ""},
        StartReplyCase{"ABareArrayOfTwelve", "recruiter", chat_reply(ai_questions(12, /*bare=*/true)), "", "recruiter",
                  "q1", 12, ""},
        StartReplyCase{"QuestionsNotAnArrayFallBack", "recruiter", chat_reply(R"({"questions":"none"})"), "",
                  "recruiter", "recruiter", 1, "Invalid universal questions from Groq: "},
        StartReplyCase{"AServiceErrorFallsBack", "hiring_manager", kServiceDown, "", "hiring_manager", "hiring_manager", 1,
                  "Service down"},
        StartReplyCase{"AnAdminInRecruiterModeTakesTheRecruiterBank", "admin as recruiter", kServiceDown, "", "recruiter",
                  "recruiter", 1, "Service down"},
        StartReplyCase{"AnAdminWithoutModeTakesTheHiringManagerBank", "admin", kServiceDown, "", "admin",
                  "hiring_manager", 1, "Service down"},
        StartReplyCase{"AnEmptyModeBankFallsBackToTheGeneralBank", "interviewer", kServiceDown, " [] ", "interviewer",
                  "general", 1, "Service down"}),
    [](const testing::TestParamInfo<StartReplyCase>& info) { return info.param.name; });

// Shows how one AI question is rewritten into a bank entry. Its text goes to text_en, the Arabic
// fields stay empty, and rubric_en is put together from the focus area, the depth and the
// follow-up probes.
TEST_F(RoundStartTest, AiQuestionsBecomeBankEntries) {
  fake.answer(chat_reply(ai_questions(12)));
  const ipc::Json context = ok("start_interview_session", start_args(insert_candidate()));
  // Index 11 is the twelfth and last question, so the whole list has been converted.
  EXPECT_EQ(context["questions"][11],
            ipc::Json::parse(R"({"id":"q12","category":"deep_dive","text_en":"Question 12","text_ar":"",)"
            R"("rubric_en":"Assess testing at 10_min depth. Follow-ups: why","rubric_ar":"","focus_area":"testing",)"
            R"("expected_depth":"10_min","follow_up_probes":["why"],"resume_connection":"ACME"})"));
  // The candidate was inserted without a resume, and the prompt says so in words instead of
  // leaving the section blank.
  EXPECT_THAT(fake.requests()[0].body, HasSubstr("No candidate resume supplied"));
}

// --- What the page asks for ---------------------------------------------------

struct ArgumentCase {
  // The first three fields are the input; the rest is what both the reply and the stored row must
  // show.
  std::string name;
  // Begins with a comma, because start_args places it directly after the candidate's id.
  std::string arguments;  // members after candidateId
  std::string setup;      // SQL run before the start, candidate 1 being the one started
  std::string session_type;
  std::int64_t session_number;
  double minutes;
  std::string language;
  std::string interviewer_name;
};

void PrintTo(const ArgumentCase& c, std::ostream* out) { *out << c.name; }

// Kept as a class of its own because a parameterized suite is tied to one parameter type.
class StartArgumentTest : public RoundStartTest, public testing::WithParamInterface<ArgumentCase> {};

// Checks the same five values twice, in the reply and in the row, so a value worked out for the
// page but not stored would be caught.
TEST_P(StartArgumentTest, TheRoundIsNumberedTypedTimedAndWorded) {
  const ArgumentCase& c = GetParam();
  insert_candidate();
  // A batch, as a setup may hold several statements; for cases without a setup the text is empty
  // and must still succeed.
  ASSERT_TRUE(connection().execute_batch(c.setup));
  const ipc::Json context = ok("start_interview_session", start_args(1, c.arguments));

  EXPECT_EQ(context["session_type"], c.session_type);
  EXPECT_EQ(context["session_number"], c.session_number);
  EXPECT_EQ(context["target_duration_minutes"].get<double>(), c.minutes);
  // The page gets the chosen language under two keys, and they must agree.
  EXPECT_EQ(context["suggestion_language"], c.language);
  EXPECT_EQ(context["interview_language"], c.language);
  EXPECT_EQ(context["interviewer_name"], c.interviewer_name);
  const std::string id = std::to_string(context["session_id"].get<std::int64_t>());
  // The planned length is a REAL column, which SQLite turns into text as "15.0"; the expected
  // number is given the same ending.
  EXPECT_EQ(rows(connection(), "SELECT session_type, session_number, planned_duration_minutes, suggestion_language, "
                               "interviewer_name FROM sessions WHERE id = " + id),
            (std::vector<std::vector<std::string>>{{c.session_type, std::to_string(c.session_number),
                                                    std::to_string(static_cast<int>(c.minutes)) + ".0", c.language,
                                                    c.interviewer_name}}));
}

// One finished and one archived round. Neither blocks a new start, and both count for its number,
// which becomes 3.
const std::string kTwoEarlierRounds =
    "INSERT INTO sessions (candidate_id, session_number, status, completed_at) VALUES (1, 1, 'completed', "
    "'2024-01-01 10:00:00');"
    "INSERT INTO sessions (candidate_id, session_number, status, archived_at) VALUES (1, 2, 'archived', "
    "'2024-01-02 10:00:00');";

// Minutes are rounded first and then checked against the accepted lengths: 44.6 becomes 45 and
// 15.4 becomes 15, while 50 is not accepted and yields the 60 of a final round. An unknown or
// missing type means screening on round 1 and technical on round 3. For the language, a value sent
// by the page comes first, then the candidate's, then the role's. "mixed" from the page settles on
// en, but "mixed" on the candidate passes the choice to the role.
INSTANTIATE_TEST_SUITE_P(
    Arguments, StartArgumentTest,
    testing::Values(
        ArgumentCase{"NothingGivenOnRoundOne", "", "", "screening", 1, 15, "en", "Ada"},
        ArgumentCase{"NothingGivenAfterTwoFinishedRounds", "", kTwoEarlierRounds, "technical", 3, 45, "en", "Ada"},
        ArgumentCase{"TypeWithBlanksAndCase", R"(,"sessionType":" Technical_Deep_Dive ")", "", "technical", 1, 45,
                     "en", "Ada"},
        ArgumentCase{"TypeCultural", R"(,"sessionType":"cultural")", "", "culture", 1, 30, "en", "Ada"},
        ArgumentCase{"TypeFinalRound", R"(,"sessionType":"final_round")", "", "final", 1, 60, "en", "Ada"},
        ArgumentCase{"UnknownTypeOnRoundOne", R"(,"sessionType":"panel")", "", "screening", 1, 15, "en", "Ada"},
        ArgumentCase{"UnknownTypeOnRoundThree", R"(,"sessionType":"panel")", kTwoEarlierRounds, "technical", 3, 45,
                     "en", "Ada"},
        ArgumentCase{"MinutesRoundedUp", R"(,"plannedDurationMinutes":44.6)", "", "screening", 1, 45, "en", "Ada"},
        ArgumentCase{"MinutesNotALengthGiveTheTypeDefault",
                     R"(,"sessionType":"final","plannedDurationMinutes":50)", "", "final", 1, 60, "en", "Ada"},
        ArgumentCase{"MinutesRoundedDown", R"(,"sessionType":"final","plannedDurationMinutes":15.4)", "", "final", 1,
                     15, "en", "Ada"},
        ArgumentCase{"MinutesBeyondEveryInteger", R"(,"sessionType":"technical","plannedDurationMinutes":1e300)", "",
                     "technical", 1, 45, "en", "Ada"},
        ArgumentCase{"NoMinutesWithCulture", R"(,"sessionType":"culture")", "", "culture", 1, 30, "en", "Ada"},
        ArgumentCase{"LanguageArabicInCapitals", R"(,"suggestionLanguage":" ARABIC ")", "", "screening", 1, 15,
                     "ar", "Ada"},
        ArgumentCase{"LanguageMixed", R"(,"suggestionLanguage":"mixed")",
                     "UPDATE roles SET primary_language = 'ar'", "screening", 1, 15, "en", "Ada"},
        ArgumentCase{"LanguageFromTheRoleWhenTheCandidateIsMixed", "",
                     "UPDATE candidates SET preferred_language = 'mixed'; UPDATE roles SET primary_language = 'ar'",
                     "screening", 1, 15, "ar", "Ada"},
        ArgumentCase{"BlankLanguageFromTheCandidateFirst", R"(,"suggestionLanguage":"  ")",
                     "UPDATE candidates SET preferred_language = 'English'; UPDATE roles SET primary_language = 'ar'",
                     "screening", 1, 15, "en", "Ada"},
        ArgumentCase{"InterviewerNameTrimmed", R"(,"interviewerName":"  Sam Lee ")", "", "screening", 1, 15, "en",
                     "Sam Lee"},
        ArgumentCase{"BlankInterviewerNameIsTheUsers", R"(,"interviewerName":" ")", "", "screening", 1, 15, "en",
                     "Ada"}),
    [](const testing::TestParamInfo<ArgumentCase>& info) { return info.param.name; });

// A number sent as text, text sent as a number and a missing id must all fail while the arguments
// are being read, which is why neither a request nor a round may exist afterwards.
TEST_F(RoundStartTest, ArgumentsOfTheWrongTypeAreRefusedBeforeAnythingHappens) {
  insert_candidate();
  for (const std::string& arguments :
       {std::string(R"({"candidateId":"1"})"), std::string(R"({"candidateId":1,"plannedDurationMinutes":"45"})"),
        std::string(R"({"candidateId":1,"sessionType":3})"), std::string(R"({})")}) {
    // A successful command would make fails return a text containing "<ok", so its absence means
    // the start was refused, whatever the wording.
    EXPECT_THAT(fails("start_interview_session", arguments), Not(HasSubstr("<ok"))) << arguments;
  }
  EXPECT_TRUE(fake.requests().empty());
  EXPECT_EQ(round_count(), "0");
}

// --- Who may start ---------------------------------------------------------------

struct AdmissionCase {
  // Describes a state in which candidate 1 is started, and the exact refusal it must bring, if
  // any.
  std::string name;
  std::string setup;  // SQL; candidate 1 is started
  std::string refusal;  // empty when the start succeeds
};

void PrintTo(const AdmissionCase& c, std::ostream* out) { *out << c.name; }

// Runs the admission table with the fake service in place, so that the absence of a request can be
// checked.
class StartAdmissionTest : public RoundStartTest, public testing::WithParamInterface<AdmissionCase> {};

// A refused start must cost no request to the service and leave no trace in the rounds or the
// audit log.
TEST_P(StartAdmissionTest, RefusalsComeBeforeTheAiRequestAndWriteNothing) {
  const AdmissionCase& c = GetParam();
  insert_candidate();
  ASSERT_TRUE(connection().execute_batch(c.setup));
  // Counted after the setup, because one refused case already has a round of its own.
  const std::string rounds_before = round_count();
  const std::string reply = fails("start_interview_session", start_args(1));
  if (c.refusal.empty()) {
    // A permitted start does send a request and write a round, so the checks below do not apply to
    // it.
    EXPECT_THAT(reply, HasSubstr("<ok"));
    return;
  }
  EXPECT_EQ(reply, c.refusal);
  EXPECT_TRUE(fake.requests().empty());
  EXPECT_EQ(round_count(), rounds_before);
  EXPECT_TRUE(audit().empty());
}

// The cases mark where the line runs. A role closing soon still admits a start, a closed or
// deleted one does not. For candidates the deleted stage decides: is_archived on its own is no
// obstacle. An open round blocks a second one unless archived_at is set.
INSTANTIATE_TEST_SUITE_P(
    Admission, StartAdmissionTest,
    testing::Values(
        AdmissionCase{"ClosedRole", "UPDATE roles SET status = 'closed'", "Closed or deleted roles are read-only"},
        AdmissionCase{"DeletedRole", "UPDATE roles SET status = 'deleted'", "Closed or deleted roles are read-only"},
        AdmissionCase{"ClosingSoonRole", "UPDATE roles SET status = 'closing_soon'", ""},
        AdmissionCase{"SoftDeletedCandidate", "UPDATE candidates SET pipeline_stage = 'deleted', is_archived = 1",
                      "Archived candidates cannot start interviews"},
        AdmissionCase{"ArchivedButNotDeletedCandidate", "UPDATE candidates SET is_archived = 1, status = 'rejected'",
                      ""},
        AdmissionCase{"RoundInProgress", "INSERT INTO sessions (candidate_id, status) VALUES (1, 'in_progress')",
                      "This candidate already has an interview in progress"},
        AdmissionCase{"ArchivedRoundInProgressDoesNotCount",
                      "INSERT INTO sessions (candidate_id, status, archived_at) VALUES (1, 'in_progress', 'x')", ""},
        AdmissionCase{"UnknownCandidate", "DELETE FROM candidates",
                      "Failed to fetch candidate 1: Query returned no rows"},
        AdmissionCase{"NoActiveUser", "DELETE FROM app_settings WHERE key = 'current_user_id'",
                      "403 Forbidden: complete user setup first"}),
    [](const testing::TestParamInfo<AdmissionCase>& info) { return info.param.name; });

// --- The reply ---------------------------------------------------------------------

const std::string kRoundRoleProfile =
    R"({"role_category":"qa","seniority_level":"senior","primary_skills":[],"secondary_skills":[],)"
    R"("key_responsibilities":[],"interview_focus_areas":[],"suggested_interview_structure":)"
    R"({"screening":[],"deep_dive":[],"cultural":[]},"question_complexity":"hands_on_technical",)"
    R"("red_flags_to_probe":[]})";

// Compares the reply as text, which pins the key order and the form of numbers such as 15.0.
// Resuming must then build exactly the same text from what was stored, so a field added to one
// path and not the other breaks this test.
TEST_F(RoundStartTest, TheContextIsWrittenKeyByKeyAndResumingGivesItBack) {
  // The blanks around the company context must be gone in the reply. The role's language is en and
  // the candidate's ar, so the expected ar shows that the candidate's comes first.
  sql("UPDATE roles SET primary_language = 'en', company_name = 'Acme', company_context = ' Remote team ', "
      "role_profile_json = '" + kRoundRoleProfile + "'");
  insert_candidate("resume_text, resume_analysis_json, preferred_language",
                   R"('Ten years of QA', '{"fit":"strong"}', 'ar')");
  become(add_user("Ivo", "interviewer"));
  // With the service down the questions come from the interviewer's bank, whose text is known in
  // advance.
  fake.answer(kServiceDown);

  testing_support::CapturedOutput captured(stdout);
  const ipc::Reply started = testing_support::invoke(dispatcher, "start_interview_session",
                                                     start_args(1, R"(,"interviewerName":" Ivo K ")"));
  const std::string printed = captured.text();
  ASSERT_TRUE(started.ok) << started.json;
  EXPECT_THAT(printed, HasSubstr("DB: Started interview session 1 for candidate 1 (Dana)\n"));

  // Read back from the row, as the time of the start cannot be known beforehand.
  const std::string started_at = scalar(connection(), "SELECT started_at FROM sessions WHERE id = 1");
  // The resume analysis is passed on as a string with escaped quotes, while the questions and the
  // role profile are embedded as JSON values.
  EXPECT_EQ(started.json,
            R"({"session_id":1,"candidate_id":1,"candidate_name":"Dana","role_id":1,"role_title":"Engineer",)"
            R"("role_seniority":"Senior","questions":)" + one_question_bank("interviewer") +
                R"(,"resume_analysis_json":"{\"fit\":\"strong\"}","resume_text":"Ten years of QA",)"
                R"("primary_language":"en","preferred_language":"ar","interview_language":"ar",)"
                R"("suggestion_language":"ar","interviewer_type":"interviewer","question_mode":"interviewer",)"
                R"("interviewer_name":"Ivo K","session_type":"screening","session_number":1,"started_at":")" +
                started_at +
                R"(","target_duration_minutes":15.0,"previous_sessions_summary":"No previous completed sessions",)"
                R"("company_context":"COMPANY DETAILS:\nCompany: Acme\n\nINTERVIEW CONTEXT:\nRemote team",)"
                R"("role_profile":)" + kRoundRoleProfile + "}");

  // The start also updates the candidate: its stage, the number of rounds and the id of the latest
  // one.
  EXPECT_EQ(rows(connection(), "SELECT pipeline_stage, total_sessions_count, latest_session_id FROM candidates"),
            (std::vector<std::vector<std::string>>{{"in_progress", "1", "1"}}));
  EXPECT_EQ(audit().back(), (std::vector<std::string>{"start_interview", "session", "1", "screening"}));

  const ipc::Reply resumed = testing_support::invoke(dispatcher, "resume_interview_session", R"({"sessionId":1})");
  ASSERT_TRUE(resumed.ok) << resumed.json;
  EXPECT_EQ(resumed.json, started.json);
}

// --- While the AI service is working ------------------------------------------------
// The service's answers are held until the test has done what it does while
// a start waits, so that no case depends on how fast the machine is.

TEST_F(RoundStartTest, OtherCommandsRunWhileTheServiceIsAsked) {
  insert_candidate();
  // An error answer is enough here: the start falls back to the bank and still succeeds once the
  // answer is released.
  fake.answer(ScriptedAnswer{503, R"({"message":"slow"})"});
  // Set before the start begins, so that its answer cannot slip through early.
  fake.hold_answers();
  auto start = start_in_background(1);
  wait_for_requests(1);
  // This command gets its turn because the start has given up the lock for the length of the
  // request. The stage it reads is unchanged, as a waiting start has not written anything yet.
  EXPECT_EQ(ok("get_candidate", R"({"id":1})")["pipeline_stage"], "not_started");
  // A zero wait asks without blocking; a timeout proves that the command above ran while the start
  // was still waiting.
  EXPECT_EQ(start.wait_for(0s), std::future_status::timeout);
  // Has to come before get, which would otherwise wait for an answer that is still held.
  fake.release_answers();
  EXPECT_TRUE(start.get().ok);
}

// Both starts pass the first check, since no round exists while they wait. The check made again
// after the request is what stops the slower one: the quick start has written its round by then.
TEST_F(RoundStartTest, OfTwoStartsWaitingTogetherTheSecondToFinishIsRefused) {
  insert_candidate();
  // The two requests are alike: the first takes the held answer, the second the free one.
  ScriptedAnswer slow{503, R"({"message":"slow"})"};
  // Holds back this answer alone, so the second request can be answered in the meantime.
  slow.held = true;
  fake.answer(slow);
  fake.answer(ScriptedAnswer{503, R"({"message":"quick"})"});
  auto slow_start = start_in_background(1);
  // Makes sure the slow start has taken the held answer before the quick one asks for its own.
  wait_for_requests(1);
  auto quick = start_in_background(1);
  // Waits for the quick start to finish before the other is let go, which settles the order of the
  // two.
  EXPECT_TRUE(quick.get().ok);
  fake.release_answers();
  EXPECT_EQ(testing_support::error_text(slow_start.get()), "This candidate already has an interview in progress");
  EXPECT_EQ(round_count(), "1");
  EXPECT_EQ(audit().size(), 1u);
}

// The task pool cancels a start only when the application stops, which the
// dispatcher offers no way to do; the operation is called directly. The answer
// stays held, so the cancel lands first; the fake's end lets it go.
TEST_F(RoundStartTest, AStartCancelledDuringTheRequestWritesNothing) {
  insert_candidate();
  fake.answer(chat_reply(ai_questions(12)));
  fake.hold_answers();
  // Declared before the future, as the lambda refers to it: locals are destroyed in reverse order,
  // and the future from std::async waits for its thread.
  std::stop_source cancel;
  auto start = std::async(std::launch::async, [&] {
    // The four empty options correspond to a page that sends nothing but the candidate's id.
    return sessions::start_interview_session(*state, 1, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                             cancel.get_token());
  });
  // Without this wait the stop could arrive before the request is sent, and a different moment
  // would be tested.
  wait_for_requests(1);
  cancel.request_stop();
  const Result<sessions::InterviewContext> started = start.get();
  // Must hold before the error is read on the next line.
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error(), "the request was cancelled");
  EXPECT_EQ(round_count(), "0");
  EXPECT_EQ(column("pipeline_stage"), "not_started");
}

// Lists what happens to the database between the two stretches of a waiting start, and how that
// start must then end.
struct MeanwhileCase {
  std::string name;
  std::vector<std::pair<std::string, std::string>> commands;  // run while the service is asked: name, arguments
  std::string sql;                                             // run after the commands
  std::string refusal;                                         // empty when the start succeeds
  // Checked on success only; the refused cases put 0 here.
  std::int64_t session_number;
};

void PrintTo(const MeanwhileCase& c, std::ostream* out) { *out << c.name; }

// Uses the same held answers as the tests above, with the change in between taken from the table.
class StartMeanwhileTest : public RoundStartTest, public testing::WithParamInterface<MeanwhileCase> {};

// Each start is admissible when it begins. The change is made while the service is being asked, so
// a refusal can only come from looking at the database again afterwards.
TEST_P(StartMeanwhileTest, TheSecondStretchSeesWhatChangedDuringTheRequest) {
  const MeanwhileCase& c = GetParam();
  insert_candidate();
  fake.answer(ScriptedAnswer{503, R"({"message":"slow"})"});
  fake.hold_answers();
  auto start = start_in_background(1);
  wait_for_requests(1);
  // Goes through the dispatcher while the start waits, so these commands also depend on the lock
  // being free.
  for (const auto& [command, arguments] : c.commands) ok(command, arguments);
  if (!c.sql.empty()) sql(c.sql);
  // Both counts are taken after the changes, since the commands may add rounds and audit entries
  // themselves. What is compared later is therefore the start's own doing.
  const std::string rounds_before = round_count();
  const std::size_t audit_before = audit().size();

  fake.release_answers();
  const ipc::Reply reply = start.get();
  if (!c.refusal.empty()) {
    EXPECT_EQ(testing_support::error_text(reply), c.refusal);
    EXPECT_EQ(round_count(), rounds_before);
    EXPECT_EQ(audit().size(), audit_before);
    return;
  }
  ASSERT_TRUE(reply.ok) << reply.json;
  const ipc::Json context = ipc::Json::parse(reply.json);
  // Number, type and length must follow the state after the request. When the start began there
  // was no round, which would have meant round 1, screening and 15 minutes; with one round created
  // and ended meanwhile it is round 2, technical and 45.
  EXPECT_EQ(context["session_number"], c.session_number);
  EXPECT_EQ(context["session_type"], "technical");
  EXPECT_EQ(context["target_duration_minutes"].get<double>(), 45.0);
}

// Names neither a number nor a type, leaving both to the command.
const std::string kCreateNext = R"({"candidateId":1,"sessionNumber":0,"sessionType":""})";

// The same created round leads to opposite results: left open it blocks the waiting start, once
// ended it just raises its number to 2. The end command can name session 1 because that round is
// the first in a new database.
INSTANTIATE_TEST_SUITE_P(
    Meanwhile, StartMeanwhileTest,
    testing::Values(
        MeanwhileCase{"RoleClosed", {}, "UPDATE roles SET status = 'closed'", "Closed or deleted roles are read-only",
                      0},
        MeanwhileCase{"CandidateSoftDeleted", {{"delete_candidate", R"({"candidateId":1})"}}, "",
                      "Archived candidates cannot start interviews", 0},
        MeanwhileCase{"RoundCreatedAndLeftOpen", {{"create_session", kCreateNext}}, "",
                      "This candidate already has an interview in progress", 0},
        MeanwhileCase{"RoundCreatedAndEnded",
                      {{"create_session", kCreateNext},
                       {"end_interview_session",
                        R"({"input":{"session_id":1,"transcripts":[],"scores":[],"current_question_index":0}})"}},
                      "", "", 2}),
    [](const testing::TestParamInfo<MeanwhileCase>& info) { return info.param.name; });

}  // namespace

// The resume analysis command through the dispatcher, against the database on
// a temporary file and a fake chat service.
#include "resume/resume_analysis.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ai/chat_client.h"
#include "candidates/candidate_fixture.h"
#include "support/captured_output.h"
#include "support/eventually.h"
#include "support/fake_http_service.h"
#include "support/scoped_environment.h"

namespace {

using namespace std::chrono_literals;
using testing_support::chat_reply;
using testing_support::ScriptedAnswer;

// The odd values make the command's corrections visible. The 91 is not kept: the stored match is
// 68, which agrees with (1.0 + 0.35 + 0.7) / 3 = 0.683 when "strong" counts as 1.0. The empty
// experience_level is filled with "senior" from calculated_level, and the empty domain is printed
// as "Fintech", the role_family.
const std::string kAnalysisReply =
    R"({"match_percentage":91,"experience_level":"","role_family":"Fintech","strengths":["Calm"],)"
    R"("role_dna":{"domain":"","core_activities":[{"activity":"Design APIs","evidence_strength":"strong"},)"
    R"({"activity":"Run Kafka","score":0.35},{"activity":"On-call","score":0.7}]},)"
    R"("hard_skills_verified":[{"skill":"Go","evidence_strength":"medium","evidence_quote":"7 years of Go"}],)"
    R"("seniority_assessment":{"calculated_level":"senior"}})";

// Binary mode keeps the bytes as they are on disk, so comparisons are exact down to line ends. A
// file that cannot be opened reads as an empty string.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ResumeAnalysisTest : public testing_support::CandidateFixture {
 protected:
  // The base set-up goes first because the insert needs its database. All three analysis columns
  // start with a recognisable old value, so a test can tell "left alone" from "cleared" or
  // "overwritten".
  void SetUp() override {
    CandidateFixture::SetUp();
    environment.set("QUOREL_AI_BASE_URL", fake.base_url());
    environment.set("QUOREL_AI_API_KEY", "test-key");
    dana = insert_candidate("resume_text, analysis_error, sme_analysis_json, resume_analysis_json",
                                 "'Go developer, 7 years', 'earlier failure', '{\"old\":1}', '{\"old\":2}'");
  }

  // The id is spliced in as raw JSON: pass 1 for a number and R"("1")" for a string. The result is
  // the error text, or a text starting with "<ok: " when the command succeeds.
  std::string analyze(const std::string& id_json) {
    return fails("analyze_resume", R"({"candidateId":)" + id_json + "}");
  }

  // Blocks until the fake has received count requests; fails the test only
  // when they never come.
  void wait_for_requests(std::size_t count) {
    // The deadline is on the steady clock, so a change of the system time cannot shorten or
    // stretch the wait.
    const auto deadline = std::chrono::steady_clock::now() + testing_support::kPatience;
    while (fake.requests().size() < count) {
      // A fatal assertion returns from this helper only. The caller carries on, so it still
      // releases the held answer and does not wait forever on the analysis.
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the request never reached the service";
      std::this_thread::sleep_for(10ms);
    }
  }

  // The outcome of an analysis whose answer arrives after the lock was
  // poisoned: the answer is held until then.
  std::string analyze_while_the_lock_is_poisoned(ScriptedAnswer answer) {
    // The order matters. Answers are held before the command starts, so none can slip out early.
    // The lock is poisoned only after the request has arrived, when the command is past the checks
    // that come before sending. Only then is the answer released, so the poisoned lock is met when
    // the outcome is to be stored.
    fake.answer(std::move(answer));
    fake.hold_answers();
    // The async policy is needed: a deferred task would not start until get(), and the wait for
    // the request would run into its deadline.
    auto analysis = std::async(std::launch::async, [&] { return analyze(R"("1")"); });
    wait_for_requests(1);
    poison_database_lock();
    fake.release_answers();
    return analysis.get();
  }

  // The three analysis columns of the candidate.
  std::vector<std::string> analysis_columns() {
    // The order is the one used by the expected lists in the tests: the error, the full analysis,
    // the short one.
    return {column("analysis_error", dana), column("sme_analysis_json", dana),
            column("resume_analysis_json", dana)};
  }

  testing_support::ScopedEnvironment environment;
  testing_support::FakeHttpService fake;
  // The row inserted by SetUp. Requests name the candidate by the literal "1" while the columns
  // are read through this id, so the insert must produce id 1.
  std::int64_t dana = 0;
};

TEST_F(ResumeAnalysisTest, StoresBothAnalysesAndRepliesWithTheStoredShortOne) {
  // The JSON is wrapped in prose and a code fence, and the command has to pull it out of both.
  fake.answer(chat_reply("Here is the analysis:\n```json\n" + kAnalysisReply + "\n```\nGood luck!"));
  testing_support::CapturedOutput captured(stdout);
  // The id has blanks around it and is still accepted as candidate 1. Output capture has to be in
  // place before this call, as the printed lines are checked too.
  const ipc::Reply reply = testing_support::invoke(dispatcher, "analyze_resume", R"({"candidateId":" 1 "})");
  const std::string printed = captured.text();
  ASSERT_TRUE(reply.ok) << reply.json;

  // Of the three activities, only "Run Kafka" with 0.35 becomes a gap and a focus area; "On-call"
  // with 0.7 does not. The years stay 0.0 although the quote speaks of 7 years.
  EXPECT_EQ(reply.json,
            R"({"confirmed_skills":["Go"],"claimed_experience":[{"area":"Go","years":0.0,"evidence":"7 years of Go"}],)"
            R"("gaps_vs_jd":["Weak evidence: Run Kafka"],"red_flags":[],"strengths":["Calm"],)"
            R"("experience_level":"senior","recommended_focus_areas":["Run Kafka"]})");
  // The reply and the column are compared as text, so key order and number format must agree as
  // well.
  EXPECT_EQ(column("resume_analysis_json", dana), reply.json);
  EXPECT_EQ(column("analysis_error", dana), "");
  const nlohmann::json stored = nlohmann::json::parse(column("sme_analysis_json", dana));
  EXPECT_EQ(stored["match_percentage"], 68);
  EXPECT_EQ(stored["fit_category"], "good_match");
  EXPECT_EQ(stored["experience_level"], "senior");
  EXPECT_EQ(printed,
            "GROQ: Adaptive SME analyze_resume for candidate 1\n"
            "RESUME: SME analysis saved for candidate 1 (match=68%, level=senior, domain=Fintech)\n");
}

TEST_F(ResumeAnalysisTest, SendsTheSystemTextAndThePromptFilledOnceAtLowTemperature) {
  // The braces in the title and job text look like the prompt's own placeholders. They must arrive
  // literally, which fails if a value already filled in is scanned again. The outer blanks and the
  // CR LF pair test how white space is carried over.
  sql("UPDATE roles SET title = 'Lead {} Engineer', jd_text = '  Own the {} API.' || char(13, 10) || 'On call.  '");
  sql("UPDATE candidates SET resume_text = 'Résumé: {}' || char(10, 9) || 'Go, Kafka'");
  act_as("recruiter");
  fake.answer(chat_reply(kAnalysisReply));
  ASSERT_EQ(analyze(R"("1")").substr(0, 5), "<ok: ");

  ASSERT_EQ(fake.requests().size(), 1u);
  const nlohmann::json body = nlohmann::json::parse(fake.requests()[0].body);
  EXPECT_EQ(body["temperature"], 0.2);
  ASSERT_EQ(body["messages"].size(), 2u);
  EXPECT_EQ(body["messages"][0]["role"], "system");
  EXPECT_EQ(body["messages"][0]["content"],
            "You are a skeptical senior hiring SME. Extract role DNA from the JD first, then fact-check the resume "
            "against those activities only. Cite quotes or state NOT FOUND. Never speculate. Return valid JSON only. "
            "Never use discriminatory language.");
  EXPECT_EQ(body["messages"][1]["role"], "user");
  // The whole prompt is compared, white space included. QUOREL_SOURCE_DIR must be a string
  // literal, as it is joined with the path at compile time.
  EXPECT_EQ(body["messages"][1]["content"].get<std::string>(),
            read_file(QUOREL_SOURCE_DIR "/tests/resume/data/filled_analysis_prompt.txt"));
}

TEST_F(ResumeAnalysisTest, TheLastAttemptThatReachedTheServiceIsRecorded) {
  struct Attempt {
    ScriptedAnswer answer;
    std::string outcome;                   // the error text, or "ok"
    std::vector<std::string> columns;      // analysis_error, sme_analysis_json, resume_analysis_json after it
  };
  // The rows run in order on the same candidate, so each expected error column builds on the row
  // before. The third still shows the second row's error because its own attempt records nothing.
  const std::vector<Attempt> attempts = {
      {ScriptedAnswer{503, R"({"message":"Model overloaded"})"}, "Model overloaded",
       {"Model overloaded", R"({"old":1})", R"({"old":2})"}},
      {chat_reply("I cannot rate this resume."), "Invalid analysis JSON: expected value at line 1 column 1",
       {"Invalid analysis JSON: expected value at line 1 column 1", R"({"old":1})", R"({"old":2})"}},
      // A reply that holds JSON the record refuses changes nothing, not even the error.
      {chat_reply(R"({"match_percentage":68.0})"),
       "Invalid SME analysis JSON: invalid type: floating point `68.0`, expected i32",
       {"Invalid analysis JSON: expected value at line 1 column 1", R"({"old":1})", R"({"old":2})"}},
  };
  for (const Attempt& attempt : attempts) {
    fake.answer(attempt.answer);
    EXPECT_EQ(analyze(R"("1")"), attempt.outcome);
    EXPECT_EQ(analysis_columns(), attempt.columns) << attempt.outcome;
  }
  // A success after the failures clears the recorded error.
  fake.answer(chat_reply(kAnalysisReply));
  EXPECT_EQ(analyze(R"("1")").substr(0, 5), "<ok: ");
  EXPECT_EQ(column("analysis_error", dana), "");
}

TEST_F(ResumeAnalysisTest, RefusalsBeforeTheRequestSendNothingAndKeepTheError) {
  struct Refusal {
    std::string setup;  // SQL run first, or "" for none
    std::string role;   // the active team role
    std::string id_json;
    std::string error;
  };
  // In the command's order of checks; each setup stays for the cases after it.
  const std::vector<Refusal> refusals = {
      {"", "admin", "1",
       "invalid args `candidateId` for command `analyze_resume`: invalid type: integer `1`, expected a string"},
      {"", "admin", R"("abc")", "Invalid session_id: abc"},
      {"", "admin", R"("99")", "Failed to fetch candidate 99: Query returned no rows"},
      {"UPDATE candidates SET resume_text = ' ' || char(10, 9, 160)", "admin", R"("1")",
       "No resume text available. Upload/parse a file or paste text manually."},
      {"", "interviewer", R"("1")", "403 Forbidden: interviewer cannot perform add_candidate"},
  };
  // The blank text set by the fourth row, which includes a no-break space (160), is still there
  // for the fifth. That row is nevertheless answered with the 403, so the role decides before the
  // text does.
  for (const Refusal& refusal : refusals) {
    if (!refusal.setup.empty()) sql(refusal.setup);
    act_as(refusal.role);
    EXPECT_EQ(analyze(refusal.id_json), refusal.error);
    // "earlier failure" comes from SetUp; finding it after each row shows that a refusal does not
    // overwrite the last recorded error.
    EXPECT_EQ(column("analysis_error", dana), "earlier failure") << refusal.error;
  }
  EXPECT_TRUE(fake.requests().empty());
}

TEST_F(ResumeAnalysisTest, OtherCommandsAreServedWhileTheServiceIsThinking) {
  fake.answer(chat_reply(kAnalysisReply));
  fake.hold_answers();
  auto analysis = std::async(std::launch::async, [&] { return analyze(R"("1")"); });
  wait_for_requests(1);

  // The analysis is stuck waiting for its answer here. Were the database lock held across the
  // request, this read could not finish before the answer is released.
  EXPECT_EQ(candidate(dana)["name"], "Dana");
  // Proves that the read above really happened during the analysis and not after it.
  EXPECT_EQ(analysis.wait_for(0ms), std::future_status::timeout);
  fake.release_answers();
  EXPECT_EQ(analysis.get().substr(0, 5), "<ok: ");
}

TEST_F(ResumeAnalysisTest, AFailedRequestUnderAPoisonedLockStillRepliesAndStoresNothing) {
  // The service's own message wins over the lock error, even though the failure cannot be
  // recorded.
  EXPECT_EQ(analyze_while_the_lock_is_poisoned(ScriptedAnswer{503, R"({"message":"Model overloaded"})"}),
            "Model overloaded");
  EXPECT_EQ(analysis_columns(), (std::vector<std::string>{"earlier failure", R"({"old":1})", R"({"old":2})"}));
}

TEST_F(ResumeAnalysisTest, AResultUnderAPoisonedLockIsNotStored) {
  // With a good answer the lock error is the reply, since the result could not be saved and must
  // not be reported as a success.
  EXPECT_EQ(analyze_while_the_lock_is_poisoned(chat_reply(kAnalysisReply)),
            "DB lock poisoned: poisoned lock: another task failed inside");
  EXPECT_EQ(analysis_columns(), (std::vector<std::string>{"earlier failure", R"({"old":1})", R"({"old":2})"}));
}

TEST_F(ResumeAnalysisTest, AStalledServiceEndsInTheClientsTimeOut) {
  // The answer is delayed by 5 s, far beyond both limits of the client below, so the client gives
  // up first.
  fake.answer(ScriptedAnswer{200, chat_reply(kAnalysisReply).body, "application/json", 5s});
  const ai::ChatService quick{fake.base_url(), "test-key", http::Limits{1s, 300ms}};
  // The request function is passed in, which lets the test use its own short limits instead of the
  // command's. It captures the service by reference, so the service must outlive the call.
  const resume::ChatRequest chat = [&](const nlohmann::json& messages, double temperature, const std::stop_token& stop) {
    return ai::call_chat_service(quick, messages, temperature, stop);
  };
  // The lambda ends the output capture before the assertions run, so their messages are not
  // swallowed. The default stop token never asks for a stop, which leaves the time-out as the only
  // way out.
  const Result<resume::ResumeAnalysis> result = [&] {
    testing_support::CapturedOutput quiet(stdout);
    return resume::analyze_resume_with(*state, "1", chat, std::stop_token());
  }();
  ASSERT_FALSE(result);
  // Only the start is compared because the rest of the message depends on the measured time.
  EXPECT_TRUE(result.error().starts_with("Failed to call Quorel AI proxy: Operation timed out after ")) << result.error();
  EXPECT_EQ(column("analysis_error", dana), result.error());
}

}  // namespace

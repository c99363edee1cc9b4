/*
 * Runs the suggest_next_question command against a test database and a fake AI service. Each test
 * opens a round, queues the model's answers, calls the command, and then checks the reply, the
 * printed lines, the requests sent and the round's question log. A first answer that repeats a
 * blocked question or mixes languages causes one second request, and the tests fix what happens
 * when that one fails as well. Answers are queued in the order they will be used, so a test for a
 * retry queues two.
 */
#include "suggestions/next_question.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "json/json.h"
#include "sessions/questions_asked.h"
#include "suggestions/next_question_prompt.h"
#include "suggestions/suggestion_fixture.h"
#include "support/captured_output.h"
#include "support/eventually.h"
#include "support/fake_http_service.h"
#include "support/scoped_environment.h"

namespace {

using sessions::QuestionAskedEntry;
using testing_support::chat_reply;
using testing_support::ScriptedAnswer;

constexpr const char* kFirstSystem = "You are an expert technical interviewer. Return only valid JSON.";
// Sent with the second request after a repeat; the first request uses the shorter text above.
constexpr const char* kRepeatSystem =
    "You are an expert technical interviewer. Return only valid JSON. Never repeat blocked questions.";

// Three questions unlike one another, so that one of them is never taken for a repeat of another.
const std::string kDisagreed = "Tell me about a time you disagreed with your manager.";
const std::string kKafka = "How did you size the Kafka partitions for billing events?";
const std::string kRollback = "How would you roll back a failed schema migration?";
// An Arabic question naming Kafka in Latin letters, and one in Arabic alone.
const std::string kMixed = "\u0643\u064a\u0641 \u062a\u0633\u062a\u062e\u062f\u0645 Kafka\u061f";
const std::string kArabic = "\u0643\u064a\u0641 \u062a\u062e\u062a\u0628\u0631\u061f";

// The model's answer with the given question and the usual other members.
ScriptedAnswer suggestion(const std::string& question, const std::string& pacing_note = "") {
  // Leaves out exhausted, difficulty and follow_up_style, which the command has to fill in itself.
  // One trait has blanks around it to show that traits are passed on untrimmed.
  return chat_reply(nlohmann::json{{"question", question},
                                   {"rationale", "No evidence yet"},
                                   {"category", "deep_dive"},
                                   {"current_topic", "Testing: Kafka"},
                                   {"focus_area", "Streaming"},
                                   {"expected_answer_traits", {"names partition keys", " measures lag "}},
                                   {"pacing_note", pacing_note}}
                        .dump());
}

// The message in the body is what the command is expected to return as its error text.
ScriptedAnswer service_failure() { return ScriptedAnswer{503, R"({"message":"The AI service is busy"})"}; }

// Round 2 of the candidate, planned for 30 minutes; round 1 before it.
class NextQuestionTest : public testing_support::SuggestionFixture {
 protected:
  void SetUp() override {
    // The base fixture is set up first; after that the AI settings point at the fake service, so
    // the command's requests can be answered and inspected.
    SuggestionFixture::SetUp();
    environment.set("QUOREL_AI_BASE_URL", fake.base_url());
    environment.set("QUOREL_AI_API_KEY", "test-key");
  }

  std::int64_t second_round(const std::vector<QuestionAskedEntry>& log = {},
                            const std::vector<std::string>& bank = {}) {
    // The two strings are matching lists of columns and values: session number 2, planned for 30
    // minutes.
    const std::int64_t id = open_round("session_number, planned_duration_minutes", "2, 30");
    set_log(id, log);
    nlohmann::json snapshot = nlohmann::json::array();
    for (const std::string& question : bank) snapshot.push_back({{"text_en", question}});
    // A failed update is reported with EXPECT because ASSERT returns without a value and cannot be
    // used in a function that returns one.
    EXPECT_TRUE(connection().execute("UPDATE sessions SET question_bank_snapshot_json = ?1 WHERE id = ?2",
                                     {snapshot.dump(), id}));
    return id;
  }

  void first_round(const std::vector<QuestionAskedEntry>& log) {
    // Session number 1 makes this an earlier round to those opened by second_round, so its
    // questions count as history.
    set_log(open_round("session_number", "1"), log);
  }

  // Replaces the whole log instead of adding to it. A failed ASSERT leaves this function but does
  // not stop the test that called it.
  void set_log(std::int64_t session_id, const std::vector<QuestionAskedEntry>& log) {
    ASSERT_TRUE(connection().execute("UPDATE sessions SET questions_asked_json = ?1 WHERE id = ?2",
                                     {json::to_text(log), session_id}));
  }

  std::vector<QuestionAskedEntry> log(std::int64_t session_id) {
    // Reads through the program's own loader, so a log the command wrote must also be readable by
    // it.
    Result<std::vector<QuestionAskedEntry>> read = sessions::load_questions_asked(connection(), session_id);
    EXPECT_TRUE(read) << read.error();
    return read ? *read : std::vector<QuestionAskedEntry>{};
  }

  static std::string suggest_args(std::int64_t session_id, const ipc::Json& extra = ipc::Json::object()) {
    ipc::Json args{{"sessionId", id_text(session_id)},
                   {"recentTranscript", "Candidate: I moved billing onto Kafka."},
                   {"previousSessionsSummary", ""}};
    // Members in extra replace the defaults of the same name, and a null there is sent as null,
    // which differs from leaving the member out.
    args.update(extra);
    return args.dump();
  }

  Outcome suggest(std::int64_t session_id, const ipc::Json& extra = ipc::Json::object()) {
    return call("suggest_next_question", suggest_args(session_id, extra));
  }

  // The bodies the AI service was sent, in order.
  std::vector<nlohmann::json> sent() {
    // Holds the requests of the whole test, not just of the last call; tests with several cases
    // therefore use the last body or count from an earlier size.
    std::vector<nlohmann::json> bodies;
    for (const testing_support::RecordedRequest& request : fake.requests()) {
      bodies.push_back(nlohmann::json::parse(request.body));
    }
    return bodies;
  }

  // The system message comes first and the prompt second, an order the first test checks by role.
  static std::string system_message(const nlohmann::json& body) { return body["messages"][0]["content"]; }
  static std::string prompt(const nlohmann::json& body) { return body["messages"][1]["content"]; }

  testing_support::ScopedEnvironment environment;
  testing_support::FakeHttpService fake;
};

TEST_F(NextQuestionTest, AnAcceptedQuestionIsRecordedAndRepliedWithItsTiming) {
  // Only the asked question may show up in the earlier rounds' list; the one merely suggested must
  // not.
  first_round({{kDisagreed, "asked", "1", "", "behavioral"}, {"Explain RAII.", "suggested", "1", "", ""}});
  // The categories coding and Coding with blanks have to count as one topic for the pacing note to
  // appear. The ignored question belongs in neither the asked nor the suggested list.
  const std::vector<QuestionAskedEntry> before = {
      {"Write a function that merges intervals.", "asked", "1", "", "coding"},
      {"Reverse a linked list.", "asked", "1", "", " Coding "},
      {"Find duplicates in an array.", "suggested", "1", "", "coding"},
      {"Walk me through your last outage.", "ignored", "1", "", "ops"}};
  const std::int64_t id = second_round(before);
  fake.answer(suggestion(kKafka));

  // A transcript of blanks alone is replaced by a placeholder in the prompt. 12.25 of 30 minutes
  // leaves 17.75.
  const Outcome outcome = suggest(id, {{"recentTranscript", "  \n "}, {"elapsedMinutes", 12.25}});

  const std::string pacing =
      "You have spent several turns on 'coding'. Pivot to a different uncovered must-have or JD-linked claim.";
  // Compared as text, so the order of members matters as well. The reply rounds the minutes to
  // 12.3 and 17.8, and since the model's pacing note was empty, the computed one takes its place.
  EXPECT_EQ(outcome.reply,
            R"({"question":")" + kKafka +
                R"(","rationale":"No evidence yet","category":"deep_dive","current_topic":"Testing: Kafka",)"
                R"("exhausted":false,"difficulty":"Role-matched","follow_up_style":"Probe based on evidence",)"
                R"("focus_area":"Streaming","expected_answer_traits":["names partition keys"," measures lag "],)"
                R"("phase":"core","minutes_elapsed":12.3,"minutes_remaining":17.8,"target_duration_minutes":30.0,)"
                R"("pacing_note":")" +
                pacing + R"("})");
  EXPECT_EQ(outcome.printed, "GROQ: suggest_next_question (improved prompt)\nGROQ: Suggested [deep_dive] " + kKafka +
                                 " \u2014 topic: Testing: Kafka \u2014 phase: core\n");

  const std::vector<nlohmann::json> bodies = sent();
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]["temperature"], 0.35);
  EXPECT_EQ(bodies[0]["messages"].size(), 2u);
  EXPECT_EQ(bodies[0]["messages"][0]["role"], "system");
  EXPECT_EQ(bodies[0]["messages"][1]["role"], "user");
  EXPECT_EQ(system_message(bodies[0]), kFirstSystem);
  // The expected prompt is built from the cached context with the same functions the command uses,
  // so this checks which values go in and not the wording. The minutes are passed unrounded.
  const suggestions::SessionContextCache context = *cache->find(id);
  const suggestions::PromptTurn turn{
      .asked_list = "- Write a function that merges intervals.\n- Reverse a linked list.",
      .suggested_list = "- Find duplicates in an array.",
      .earlier_rounds_list = "- " + kDisagreed,
      .recent_conversation = "(no recent transcript)",
      .elapsed_minutes = 12.25,
      .remaining_minutes = 17.75,
      .previous_sessions = context.previous_sessions_summary,
      .phase = "core",
      .pacing_note = pacing};
  EXPECT_EQ(prompt(bodies[0]),
            suggestions::with_company_context(suggestions::build_prompt(context, turn), std::nullopt, context));

  std::vector<QuestionAskedEntry> after = log(id);
  ASSERT_EQ(after.size(), before.size() + 1);
  // The time of recording varies, so it is only checked to be present and then set to a fixed text
  // for the comparison.
  EXPECT_FALSE(after.back().at.empty());
  after.back().at = "now";
  EXPECT_EQ(json::to_text(after.back()),
            json::to_text(QuestionAskedEntry{kKafka, "suggested", "now", "No evidence yet", "deep_dive"}));
}

TEST_F(NextQuestionTest, ThePageTextsGoIntoThePromptAndTheModelsPacingNoteStays) {
  // The role has a company text of its own so that the last check can show it is left out when the
  // page sends one.
  sql("UPDATE roles SET company_context = 'Role text' WHERE id = 1");
  const std::int64_t id = second_round();
  fake.answer(suggestion(kKafka, "Speed up"));
  // The page's texts arrive with blanks around them and must appear trimmed. A null for
  // elapsedMinutes is accepted like a missing value.
  const Outcome outcome = suggest(id, {{"previousSessionsSummary", " Round 1: strong Go. "},
                                      {"companyContext", " Fintech values "},
                                      {"elapsedMinutes", nullptr}});
  EXPECT_EQ(ipc::Json::parse(outcome.reply)["pacing_note"], "Speed up") << outcome.reply;
  const std::string sent_prompt = prompt(sent().at(0));
  EXPECT_NE(sent_prompt.find("PREVIOUS SESSIONS SUMMARY:\nRound 1: strong Go.\n"), std::string::npos);
  EXPECT_NE(sent_prompt.find("RECENT CONVERSATION:\nCandidate: I moved billing onto Kafka.\n"), std::string::npos);
  EXPECT_NE(sent_prompt.find("COMPANY CONTEXT & PREVIOUS ROUNDS:\nFintech values\n"), std::string::npos);
  EXPECT_EQ(sent_prompt.find("Role text"), std::string::npos);
}

struct PhaseCase {
  // Without a value the argument is left out of the call altogether.
  std::optional<double> elapsed;
  std::string phase;
  double minutes_elapsed;
  double minutes_remaining;
};

TEST_F(NextQuestionTest, ThePhaseFollowsTheShareOfThePlannedTimeUsed) {
  // Of 30 minutes, 2.9 is still the greeting, 3 is a tenth, 7.5 a quarter and 24 four fifths, each
  // already in its new phase. Negative time counts as 0, and remaining time stops at 0. At 12.25
  // both numbers round up separately, so they add up to 30.1.
  const std::vector<PhaseCase> cases = {
      {std::nullopt, "greeting", 0, 30},  {-5, "greeting", 0, 30},    {2.9, "greeting", 2.9, 27.1},
      {3, "about_candidate", 3, 27},      {7.5, "core", 7.5, 22.5},   {12.25, "core", 12.3, 17.8},
      {24, "closing", 24, 6},             {100, "closing", 100, 0},
  };
  fake.answer_always(suggestion(kKafka));
  for (const PhaseCase& c : cases) {
    SCOPED_TRACE(c.elapsed ? std::to_string(*c.elapsed) : "none");
    const ipc::Json extra = c.elapsed ? ipc::Json{{"elapsedMinutes", *c.elapsed}} : ipc::Json::object();
    // Each case opens a new round; in the same one the question would already be in the log and be
    // rejected as a repeat.
    const ipc::Json reply = ipc::Json::parse(suggest(second_round(), extra).reply);
    EXPECT_EQ(reply["phase"], c.phase);
    EXPECT_EQ(reply["minutes_elapsed"], c.minutes_elapsed);
    EXPECT_EQ(reply["minutes_remaining"], c.minutes_remaining);
    EXPECT_EQ(reply["target_duration_minutes"], 30);
    EXPECT_NE(prompt(sent().back()).find("- Current phase: " + c.phase + "\n"), std::string::npos);
  }
}

// Minutes far beyond any round are held at a bound before they are rounded:
// the reply and the prompt show that bound, not an overflowed number.
TEST_F(NextQuestionTest, HugeElapsedMinutesAreHeldAtABound) {
  fake.answer_always(suggestion(kKafka));
  // Rounding to tenths by multiplying would turn 1e308 into infinity. 1e15 would stay finite, so
  // it shows that the bound itself applies and not just a check for overflow.
  for (const double elapsed : {1e308, 1e15}) {
    SCOPED_TRACE(elapsed);
    const ipc::Json reply = ipc::Json::parse(suggest(second_round(), {{"elapsedMinutes", elapsed}}).reply);
    EXPECT_EQ(reply["phase"], "closing");
    EXPECT_EQ(reply["minutes_elapsed"], 1e6);
    EXPECT_EQ(reply["minutes_remaining"], 0);
    EXPECT_NE(prompt(sent().back()).find("- Elapsed: 1000000.0 minutes\n- Remaining: 0.0 minutes\n"),
              std::string::npos)
        << prompt(sent().back());
  }
}

// Eight asked questions on coding and behavioral topics, and ignored ones.
std::vector<QuestionAskedEntry> asked_and_ignored(int ignored) {
  std::vector<QuestionAskedEntry> log;
  for (int i = 0; i < 8; ++i) {
    // Even numbers are coding and odd ones behavioral, four of each.
    log.push_back({"Asked " + std::to_string(i), "asked", "1", "", i % 2 == 0 ? "coding" : "behavioral"});
  }
  for (int i = 0; i < ignored; ++i) log.push_back({"Ignored " + std::to_string(i), "ignored", "1", "", ""});
  return log;
}

struct WrapUpCase {
  // The name is used as the trace text, so a failing case can be told from the others.
  std::string name;
  int ignored;
  int bank_size;
  bool wraps_up;
};

TEST_F(NextQuestionTest, AUsedUpBankWrapsUpWithoutTheModel) {
  // The first two cases differ by a single ignored question, which decides whether the round wraps
  // up. Without a bank there is nothing to use up, so the model is asked even with the same log as
  // in the first case.
  const std::vector<WrapUpCase> cases = {
      {"8 asked and 5 ignored of 10", 5, 10, true},
      {"8 asked and 4 ignored of 10", 4, 10, false},
      {"no bank", 5, 0, false},
  };
  fake.answer_always(suggestion(kKafka));
  for (const WrapUpCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<QuestionAskedEntry> before = asked_and_ignored(c.ignored);
    // The bank repeats one question as often as needed: its size is what matters here, not its
    // texts.
    const std::int64_t id = second_round(before, std::vector<std::string>(c.bank_size, "Why Go?"));
    // The fake service keeps its requests across cases, so each case compares with the number
    // before its own call.
    const std::size_t requests = fake.requests().size();

    const Outcome outcome = suggest(id, {{"elapsedMinutes", 3}});
    const ipc::Json reply = ipc::Json::parse(outcome.reply);
    EXPECT_EQ(fake.requests().size(), requests + (c.wraps_up ? 0 : 1));
    EXPECT_EQ(reply["exhausted"], c.wraps_up);
    // The wrap-up sentence is a message to the interviewer and is not recorded as a question.
    EXPECT_EQ(log(id).size(), before.size() + (c.wraps_up ? 0 : 1));
    if (!c.wraps_up) continue;
    EXPECT_EQ(outcome.printed, "");
    EXPECT_EQ(reply["question"],
              "You've covered all planned topics. Consider wrapping up or probing deeper on system design.");
    // Three of 30 minutes would otherwise be about_candidate; wrapping up overrides the phase but
    // still reports the real time.
    EXPECT_EQ(reply["phase"], "closing");
    EXPECT_EQ(reply["minutes_elapsed"], 3);
  }
}

struct RepeatCase {
  std::string name;
  ScriptedAnswer retry;
  std::string error;  // empty: the reply is the wrap-up
};

// The first answer rewords a question asked in round 1; the retry fails or
// repeats again, so nothing reaches the log.
TEST_F(NextQuestionTest, ARepeatIsAskedForOnceAndNeverRecorded) {
  // The last retry differs from the blocked question in one added word and in capitals, so the
  // comparison must go by similarity and not by equal text.
  const std::vector<RepeatCase> cases = {
      {"the retry fails", service_failure(), "The AI service is busy"},
      {"the retry holds no JSON", chat_reply("Let me think."), "Invalid suggestion JSON: "},
      {"the retry has no question", chat_reply(R"({"question":" "})"), "Suggestion JSON missing question"},
      {"the retry repeats too", suggestion("Tell me about a time when you DISAGREED with your manager."), ""},
  };
  first_round({{kDisagreed, "asked", "1", "", "behavioral"}, {kRollback, "custom", "1", "", ""}});
  for (const RepeatCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The suggested entry nearly equals the one from round 1, and the skipped one must not be
    // blocked; both show in the list expected below.
    const std::vector<QuestionAskedEntry> before = {{"Tell me about a time you disagreed with your manager!",
                                                     "suggested", "1", "", ""},
                                                    {"Why Go?", "skipped", "1", "", ""}};
    const std::int64_t id = second_round(before);
    const std::size_t requests = fake.requests().size();
    // The first answer is rejected as a repeat, and the second is used up by the retry.
    fake.answer(suggestion("tell me about a time you disagreed with your manager"));
    fake.answer(c.retry);

    const Outcome outcome = suggest(id);
    // The log must be unchanged in all four cases, whether the command ends in an error or in the
    // wrap-up.
    EXPECT_EQ(json::to_text(log(id)), json::to_text(before));
    EXPECT_EQ(outcome.printed,
              "GROQ: suggest_next_question (improved prompt)\n"
              "SUGGEST: Dedup rejected similar question, retrying once\u2026\n");
    if (c.error.empty()) {
      const ipc::Json reply = ipc::Json::parse(outcome.reply);
      EXPECT_EQ(reply["exhausted"], true);
      EXPECT_EQ(reply["phase"], "closing");
    } else {
      // Tests that the reply begins with the error text, since the one about invalid JSON goes on
      // with further detail.
      EXPECT_EQ(outcome.reply.rfind(c.error, 0), 0u) << outcome.reply;
    }

    const std::vector<nlohmann::json> bodies = sent();
    ASSERT_EQ(bodies.size(), requests + 2);
    const nlohmann::json& retry = bodies.back();
    EXPECT_EQ(system_message(retry), kRepeatSystem);
    // The retry repeats the first prompt in full and adds the blocked questions, this round's
    // before the earlier round's. The wording from round 1 is missing because it is nearly the
    // same as the entry already listed.
    EXPECT_EQ(prompt(retry), prompt(bodies[requests]) +
                                 "\n\nIMPORTANT: Do NOT suggest anything similar to these blocked questions:\n"
                                 "Tell me about a time you disagreed with your manager!\n" +
                                 kRollback);
  }
}

TEST_F(NextQuestionTest, ARetryThatRepeatsNothingIsRecorded) {
  first_round({{kDisagreed, "asked", "1", "", "behavioral"}});
  const std::int64_t id = second_round();
  // Repeats word for word what was asked in round 1, although this round's own log is empty.
  fake.answer(suggestion(kDisagreed));
  fake.answer(suggestion(kRollback));
  EXPECT_EQ(ipc::Json::parse(suggest(id).reply)["question"], kRollback);
  // The first entry is the retry's question, so the rejected one was not recorded ahead of it.
  EXPECT_EQ(log(id).at(0).text, kRollback);
}

struct LanguageCase {
  std::string name;
  ScriptedAnswer retry;
  std::string recorded;
};

TEST_F(NextQuestionTest, AMixedLanguageQuestionIsAskedForOnceInTheRoundsLanguage) {
  // Unlike a repeat, a mixed question is still usable, so a failed retry falls back to it instead
  // of ending in an error. The third retry mixes languages as well and is accepted, which shows
  // that there is no second check and no third request.
  const std::vector<LanguageCase> cases = {
      {"the retry fails: the mixed question stands", service_failure(), kMixed},
      {"the retry holds no JSON: the mixed question stands", chat_reply("\u0644\u0627"), kMixed},
      {"the retry is taken unchecked", suggestion(kMixed + " Kafka?"), kMixed + " Kafka?"},
      {"the retry in Arabic", suggestion(kArabic), kArabic},
  };
  for (const LanguageCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int64_t id = second_round();
    // The language is what makes Latin letters count as mixing here, and it is set before the
    // command is called for this round.
    sql("UPDATE sessions SET suggestion_language = 'ar' WHERE id = " + id_text(id));
    const std::size_t requests = fake.requests().size();
    fake.answer(suggestion(kMixed));
    fake.answer(c.retry);

    const Outcome outcome = suggest(id);
    EXPECT_EQ(ipc::Json::parse(outcome.reply)["question"], c.recorded) << outcome.reply;
    EXPECT_EQ(log(id).at(0).text, c.recorded);
    EXPECT_NE(outcome.printed.find("SUGGEST: Bilingual question rejected, retrying once for single language\u2026\n"),
              std::string::npos);

    const std::vector<nlohmann::json> bodies = sent();
    ASSERT_EQ(bodies.size(), requests + 2);
    EXPECT_EQ(system_message(bodies.back()),
              "You are an expert technical interviewer. Return only valid JSON. The question field must be Arabic "
              "only.");
    // The first prompt is sent again unchanged, with the demand for a single language added at its
    // end.
    EXPECT_EQ(prompt(bodies.back()),
              prompt(bodies[requests]) +
                  "\n\nCRITICAL: Your previous question mixed languages. Rewrite the \"question\" field in Arabic "
                  "ONLY. No parentheses translation. No second language.");
  }
}

TEST_F(NextQuestionTest, AnUnreadableFirstAnswerFailsAndRecordsNothing) {
  const std::int64_t id = second_round();
  // The answer is valid JSON without a question, so it fails on the missing member and not on
  // parsing.
  fake.answer(chat_reply(R"({"rationale":"no question"})"));
  EXPECT_EQ(suggest(id).reply, "Suggestion JSON missing question");
  fake.answer(service_failure());
  EXPECT_EQ(suggest(id).reply, "The AI service is busy");
  // Checked after both failures, as either could have left an entry behind.
  EXPECT_TRUE(log(id).empty());
}

TEST_F(NextQuestionTest, OnlyTheRoundsInterviewerOrAnAdminIsHelped) {
  const std::int64_t owner = add_user("Omar", "interviewer");
  const std::int64_t id = second_round();
  sql("UPDATE sessions SET interviewer_id = " + std::to_string(owner) + " WHERE id = " + id_text(id));
  // Answers are available from the start, so a refused call that still reached the service would
  // be seen in its requests.
  fake.answer_always(suggestion(kKafka));

  // Another interviewer, not the one the round belongs to: the role alone does not give access.
  become(add_user("Sara", "interviewer"));
  EXPECT_EQ(suggest(id).reply, "403 Forbidden: only the session interviewer or admin may edit this report");
  EXPECT_TRUE(fake.requests().empty());

  become(owner);
  EXPECT_EQ(ipc::Json::parse(suggest(id).reply)["question"], kKafka);

  // A number for sessionId is refused by its type, while the text in the next call has the right
  // type but cannot be read as an id.
  EXPECT_EQ(fails("suggest_next_question",
                  R"({"sessionId":)" + id_text(id) + R"(,"recentTranscript":"","previousSessionsSummary":""})"),
            "invalid args `sessionId` for command `suggest_next_question`: invalid type: integer `" + id_text(id) +
                "`, expected a string");
  EXPECT_EQ(call("suggest_next_question", ipc::Json{{"sessionId", "round"}, {"recentTranscript", ""},
                                                    {"previousSessionsSummary", ""}}
                                              .dump())
                .reply,
            "Invalid session_id: round");
}

// The model is slow to answer a suggestion while the interviewer logs an own
// question: the status change does not wait for the model, and the
// suggestion's recording keeps the entry written meanwhile. The model's answer
// is held until the own question is done, so that finishing at all shows it
// did not wait.
TEST_F(NextQuestionTest, AnOwnQuestionIsLoggedWhileASuggestionAwaitsTheModel) {
  const std::int64_t id = second_round();
  fake.answer(suggestion(kKafka));
  // Must come before the command starts, or the answer could arrive before the own question is
  // logged.
  fake.hold_answers();

  // Both commands print.
  testing_support::CapturedOutput quiet(stdout);
  // The async policy forces a thread of its own; a deferred call would not start until get and the
  // wait below would run out.
  std::future<ipc::Reply> suggested = std::async(std::launch::async, [&] {
    return testing_support::invoke(dispatcher, "suggest_next_question", suggest_args(id));
  });
  const auto deadline = std::chrono::steady_clock::now() + testing_support::kPatience;
  // Waits until the request has arrived, so that the own question is logged while the suggestion
  // is under way and not before it began. The deadline keeps a command that never asks from
  // hanging the test.
  while (fake.requests().empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Kept for later instead of asserted here: leaving the test now would destroy the future, which
  // waits for its thread while the answer is still held.
  const bool asked = !fake.requests().empty();
  const ipc::Reply custom = testing_support::invoke(
      dispatcher, "record_custom_question", ipc::Json{{"sessionId", id_text(id)}, {"questionText", kRollback}}.dump());
  // Waiting for zero seconds only looks at the state; a timeout means the suggestion is still
  // running.
  const bool suggestion_waiting = suggested.wait_for(std::chrono::seconds(0)) == std::future_status::timeout;
  // Has to come before get, which would otherwise wait for an answer that is being held.
  fake.release_answers();
  const ipc::Reply suggestion_reply = suggested.get();
  quiet.text();

  ASSERT_TRUE(asked) << "the AI service was not asked";
  EXPECT_EQ(custom.json, "null");
  EXPECT_TRUE(suggestion_waiting) << "the suggestion did not wait for the model's answer";
  EXPECT_TRUE(suggestion_reply.ok) << suggestion_reply.json;
  const std::vector<QuestionAskedEntry> after = log(id);
  // Both entries must be there, the own question first. Had the suggestion written back the log as
  // it stood before the model was asked, the own question would be lost.
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].text, kRollback);
  EXPECT_EQ(after[0].status, "custom");
  EXPECT_EQ(after[1].text, kKafka);
  EXPECT_EQ(after[1].status, "suggested");
}

}  // namespace

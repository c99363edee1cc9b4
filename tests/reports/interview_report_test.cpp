// The final interview report through the dispatcher, against the database on
// a temporary file and a fake AI service.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <regex>

#include "reports/report_fixture.h"
#include "speaker/transcript_relay.h"

namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::StartsWith;
using testing_support::chat_reply;
using testing_support::rows;
using testing_support::scalar;
using testing_support::ScriptedAnswer;

// Drives the interview report command from the transcript and scores it is given to what it
// stores, returns and announces. A test usually scripts the model's reply through report(), then
// reads the reply, the prompt, the session row or the candidate row. The transcript is stored
// before the service is asked and so survives a failure, while the report, the decision, the
// completion and the candidate's history are stored together afterwards or not at all. Only
// success drops the round's cached context and sends the event. The tests cover reading the reply,
// storage, the prompt, refusals, re-runs, events and a call that waits.
const std::string kPlainReportReply =
    R"({"overall_score": 4, "technical": {"score": 4, "note": "Solid Go"},)"
    R"( "communication": {"score": 3, "note": "Clear"},)"
    R"( "culture_fit": {"score": 5, "note": "Kind"}, "key_strengths": ["Go"], "key_weaknesses": ["SQL"],)"
    R"( "resume_vs_reality_gaps": [], "decision": "Yes", "rationale": "Ships.", "key_moments": ["Explained GC"]})";

class InterviewReportTest : public testing_support::ReportFixture {
 protected:
  // Whole minutes and fractions from the round's creation to now, as SQLite counts them.
  double minutes_since_creation() {
    // julianday counts in days, so times 1440 gives minutes: 45 minutes are 0.03125 of a day, and
    // 0.03125 * 1440 = 45. With two arguments MAX is SQLite's scalar function and keeps a creation
    // time in the future from giving a negative result.
    return std::stod(scalar(connection(), "SELECT MAX(0, (julianday('now') - julianday(created_at)) * 1440.0) "
                                          "FROM sessions WHERE id = " + std::to_string(session_id)));
  }
};

// --- Reading the model's reply -----------------------------------------------------

struct ReportReplyCase {
  std::string name;
  std::string reply;
  // Only the members named here are compared, so a case lists just what it is about.
  nlohmann::json expected;  // members of the command's reply
};

// A member that is missing or of the wrong type takes its own default and does not fail the
// report. Even a reply that is an array and no object still gives a full report made of defaults.
TEST_F(InterviewReportTest, RepliesAreReadMemberByMember) {
  // Whole numbers out of range are clamped, 9 to 5 and 0 to 1, but a negative, fractional or
  // quoted overall score falls back to 3. A note that is present but null still counts as present,
  // so the rationale does not replace it; likewise a rationale of the wrong type is not replaced
  // by the summary.
  const std::vector<ReportReplyCase> cases = {
      {"scores clamped, bare and in strings",
       R"({"overall_score": 9, "technical": {"score": 0, "note": " ok "}, "communication": 4,)"
       R"( "culture_fit": {"score": "4", "note": "n"}})",
       {{"overall_score", 5},
        {"technical", {{"score", 1}, {"note", "ok"}}},
        {"communication", {{"score", 4}, {"note", ""}}},
        {"culture_fit", {{"score", 3}, {"note", "n"}}}}},
      {"overall written with a fraction", R"({"overall_score": 4.0})", {{"overall_score", 3}}},
      {"negative overall", R"({"overall_score": -2})", {{"overall_score", 3}}},
      {"overall in a string", R"({"overall_score": "4"})", {{"overall_score", 3}}},
      {"note from rationale only without note",
       R"({"technical": {"score": 4, "rationale": " r "},)"
       R"( "communication": {"score": 2, "note": null, "rationale": "r"}})",
       {{"technical", {{"score", 4}, {"note", "r"}}}, {"communication", {{"score", 2}, {"note", ""}}}}},
      {"key moments skip blanks and numbers", R"({"key_moments": ["a", " ", 3, " b "]})",
       {{"transcript_summary", "\u2022 a\n\u2022 b"}}},
      {"at most five key moments", R"({"key_moments": ["1", "2", "3", "4", "5", "6"]})",
       {{"transcript_summary", "\u2022 1\n\u2022 2\n\u2022 3\n\u2022 4\n\u2022 5"}}},
      {"no key moments", R"({"key_moments": "a"})", {{"transcript_summary", "No key moments identified."}}},
      {"lists cut to five and trimmed",
       R"({"key_strengths": [" a ", "b", "c", "d", "e", "f"], "key_weaknesses": "w",)"
       R"( "resume_vs_reality_gaps": [1, "g"]})",
       {{"key_strengths", {"a", "b", "c", "d", "e"}},
        {"key_weaknesses", nlohmann::json::array()},
        {"resume_vs_reality_gaps", {"g"}}}},
      {"summary stands in for a missing rationale", R"({"summary": "  S  "})", {{"rationale", "S"}}},
      {"a rationale that is no text", R"({"rationale": 5, "summary": "S"})",
       {{"rationale", "Insufficient evidence for a detailed rationale."}}},
      {"a blank rationale stays empty", R"({"rationale": "  "})", {{"rationale", ""}}},
      {"a fenced reply", "Here it is:\n```json\n{\"overall_score\": 2, \"decision\": \"no\"}\n```\nThanks",
       {{"overall_score", 2}, {"decision", "No"}}},
      {"a reply that is no object takes every default", R"([{"overall_score": 5}])",
       {{"overall_score", 3},
        {"technical", {{"score", 3}, {"note", ""}}},
        {"key_strengths", nlohmann::json::array()},
        {"decision", "No"},
        {"rationale", "Insufficient evidence for a detailed rationale."},
        {"transcript_summary", "No key moments identified."}}},
  };
  for (const ReportReplyCase& c : cases) {
    const Outcome outcome = report(c.reply);
    // Parsing with exceptions off turns an error text into a discarded value, so the assertion
    // below can name the case and print the text where a throw would end the test.
    const nlohmann::json reply = nlohmann::json::parse(outcome.reply, nullptr, false);
    ASSERT_TRUE(reply.is_object()) << c.name << ": " << outcome.reply;
    for (const auto& [key, value] : c.expected.items()) EXPECT_EQ(reply[key], value) << c.name << ": " << key;
  }
}

// The members are the inside of the model's reply; the test adds the braces around them.
struct ReportDecisionCase {
  std::string members;
  std::string decision;
};

// Case, outer blanks, hyphens and underscores make no difference, and "hire" means yes: "Strong No
// Hire" becomes "Strong No". Words that are not recognised, and a reply with no decision at all,
// count as "No".
TEST_F(InterviewReportTest, DecisionsAreStoredAsOneOfFourWords) {
  // The recommendation is read only when the decision is missing or no text. With "strong no"
  // beside a recommendation of "yes", the decision wins.
  const std::vector<ReportDecisionCase> cases = {
      {R"("decision": " strong-YES ")", "Strong Yes"},
      {R"("decision": "HIRE")", "Yes"},
      {R"("decision": "Strong Hire")", "Strong Yes"},
      {R"("decision": "strong_yes")", "Strong Yes"},
      {R"("decision": "Strong No Hire")", "Strong No"},
      {R"("decision": "no hire")", "No"},
      {R"("decision": "maybe")", "No"},
      {R"("recommendation": "yes")", "Yes"},
      {R"("decision": 5, "recommendation": "hire")", "Yes"},
      {R"("decision": "strong no", "recommendation": "yes")", "Strong No"},
      {R"("summary": "none")", "No"},
  };
  for (const ReportDecisionCase& c : cases) {
    const Outcome outcome = report("{" + c.members + "}");
    // The same word has to appear in the reply, in the column and inside the stored report.
    EXPECT_EQ(nlohmann::json::parse(outcome.reply)["decision"], c.decision) << c.members;
    EXPECT_EQ(session_column("decision"), c.decision) << c.members;
    EXPECT_EQ(nlohmann::json::parse(session_column("report_json"))["decision"], c.decision) << c.members;
  }
}

// The page stops before its last line was autosaved and sends it with the
// report: once the report has stored it, a quit that follows stores nothing
// again, whether or not the report then came.
TEST_F(InterviewReportTest, TheLinesTheReportStoresAreNoLongerKeptToBeStoredAgain) {
  context(session_id);
  // A local copy, so that the lambda holds the id itself and does not depend on the fixture
  // object.
  const std::int64_t round_id = session_id;
  auto relay = std::make_shared<speaker::TranscriptRelay>([round_id](host::AppHandle&) { return round_id; });
  // The relay has to be among the app's states before the command runs, for that is how the
  // command can reach it.
  app.states().manage(relay);
  (void)relay->page_listens(host::PageLoads::kNoPage);
  relay->deliver(app, "Speed.");  // shown, never autosaved
  // The model's text holds no JSON, so the report fails after the transcript was stored. That is
  // the case in which the relay might still be holding the line.
  const Outcome outcome = report("I cannot score this interview.", "[interviewer][EN] Why Go?\n[candidate][EN] Speed.");
  EXPECT_THAT(outcome.reply, StartsWith("Invalid interview report JSON: "));
  // Nothing is left to save: "Speed." was part of the transcript just stored, and so it left the
  // relay's list.
  EXPECT_EQ(relay->take_unsaved(), std::vector<speaker::HeardTranscript>{});
}

TEST_F(InterviewReportTest, AReplyWithoutJsonFailsAndKeepsOnlyTheTranscript) {
  context(session_id);
  const Outcome outcome = report("I cannot score this interview.", "Q: Why Go?");
  EXPECT_THAT(outcome.reply, StartsWith("Invalid interview report JSON: "));
  // The prefix alone is not enough; some detail from the parser has to follow it.
  EXPECT_GT(outcome.reply.size(), std::string("Invalid interview report JSON: ").size());
  // The transcript is the one column that changed. The others still hold the values of a round in
  // progress, with "{}" for scores that were never set.
  EXPECT_EQ(round(session_id, "transcript_json, report_json, final_scores_json, status, decision, completed_at"),
            (std::vector<std::string>{R"(["Q: Why Go?"])", "", "{}", "in_progress", "", ""}));
  EXPECT_EQ(stage(), "in_progress");
  EXPECT_TRUE(cache->find(session_id)) << "a failed report keeps the round's context";
  EXPECT_TRUE(app.events().empty()) << "nothing was stored to announce";
}

TEST_F(InterviewReportTest, AServiceErrorIsReturnedUnchanged) {
  // The service answers with a JSON error body, and the command hands on only the message inside
  // it, without a prefix of its own.
  fake.answer(ScriptedAnswer{503, R"({"message":"Service down"})"});
  EXPECT_EQ(call("generate_interview_report", report_args(session_id, "Q: Hi")).reply, "Service down");
  EXPECT_EQ(session_column("transcript_json"), R"(["Q: Hi"])");
  EXPECT_EQ(session_column("status"), "in_progress");
  EXPECT_TRUE(app.events().empty()) << "nothing was stored to announce";
}

// --- What is stored --------------------------------------------------------------

TEST_F(InterviewReportTest, BothStoredObjectsAreCompactWithSortedKeys) {
  // Mixes the accepted forms: a full score with quotes and a backslash in its note, a bare number,
  // a rationale in place of a note, and a decision that has to be translated. The escapes must
  // survive being stored and read again.
  const Outcome outcome = report(
      R"({"overall_score": 4, "technical": {"score": 5, "note": "Says \"GC\" \\ well"}, "communication": 3,)"
      R"( "culture_fit": {"score": 2, "rationale": "Quiet"}, "key_strengths": ["Go", "Tests"],)"
      R"( "key_weaknesses": ["SQL"], "resume_vs_reality_gaps": [], "decision": "Strong Hire",)"
      R"( "rationale": "Ships é fast.", "key_moments": ["Explained GC", "Wrote a test"]})");
  // The interviewer's scores sit beside the model's under their own key and are kept exactly as
  // sent, 0 and 255 included.
  const std::string final_scores =
      R"({"communication":{"note":"","score":3},"culture_fit":{"note":"Quiet","score":2},)"
      R"("interviewer_question_scores":[4,0,255],"key_strengths":["Go","Tests"],"key_weaknesses":["SQL"],)"
      R"("overall":4,"resume_vs_reality_gaps":[],"technical":{"note":"Says \"GC\" \\ well","score":5}})";
  EXPECT_EQ(session_column("final_scores_json"), final_scores);
  // The stored report holds the scores object a second time, nested, so the text of the scores
  // column must reappear in it byte for byte.
  EXPECT_EQ(session_column("report_json"),
            R"({"decision":"Strong Yes","final_scores":)" + final_scores +
                R"(,"partial":false,"rationale":"Ships é fast.","report_id":)" + std::to_string(session_id) +
                R"(,"transcript_summary":"• Explained GC\n• Wrote a test"})");
  EXPECT_EQ(round(session_id, "ai_summary_text, transcript_summary, decision, status"),
            (std::vector<std::string>{"Ships é fast.", "\u2022 Explained GC\n\u2022 Wrote a test", "Strong Yes",
                                      "completed"}));

  // The reply keeps its own key order; the key moments are not part of it.
  EXPECT_THAT(outcome.reply,
              StartsWith(R"({"report_id":)" + std::to_string(session_id) +
                         R"(,"overall_score":4,"technical":{"score":5,"note":"Says \"GC\" \\ well"},)"
                         R"("communication":{"score":3,"note":""},"culture_fit":{"score":2,"note":"Quiet"},)"
                         R"("key_strengths":["Go","Tests"],"key_weaknesses":["SQL"],"resume_vs_reality_gaps":[],)"
                         R"("decision":"Strong Yes","rationale":"Ships é fast.",)"
                         R"("transcript_summary":"• Explained GC\n• Wrote a test","completed_at":")"));
  const nlohmann::json reply = nlohmann::json::parse(outcome.reply);
  // The reply has to carry the time that was stored, not one taken separately, or the two could
  // differ by a second.
  EXPECT_EQ(reply["completed_at"], session_column("completed_at"));
  EXPECT_TRUE(std::regex_match(reply["completed_at"].get<std::string>(), testing_support::kDatabaseTime));
  // The clock moves on between the command and this query, so a difference of up to a minute is
  // allowed.
  EXPECT_NEAR(reply["duration_minutes"].get<double>(), minutes_since_creation(), 1.0);

  // Storing the report also updates the candidate: the stage, the number of sessions and the
  // latest session.
  EXPECT_EQ(stage(), "completed");
  EXPECT_EQ(column("total_sessions_count"), "1");
  EXPECT_EQ(column("latest_session_id"), std::to_string(session_id));
}

TEST_F(InterviewReportTest, AWholeNumberDurationIsWrittenAsAFloat) {
  // Noon and a quarter to one are whole binary fractions of a Julian day, so the minutes come out whole.
  sql("UPDATE sessions SET created_at = '2025-01-01 12:00:00', completed_at = '2025-01-01 12:45:00' WHERE id = " +
      std::to_string(session_id));
  // Noon to 12:45 gives 45.0 and not 45, so a reader of the JSON sees a float for whole minutes
  // too. The closing brace also pins the duration as the last member.
  EXPECT_THAT(report(kPlainReportReply).reply, HasSubstr(R"("completed_at":"2025-01-01 12:45:00","duration_minutes":45.0})"));
}

TEST_F(InterviewReportTest, EmptyScoresShowAsAnEmptyArray) {
  // Calls the command directly and not through report(), because this case needs its own list of
  // scores.
  fake.answer(chat_reply(kPlainReportReply));
  ASSERT_THAT(call("generate_interview_report", report_args(session_id, "Q: Hi", "[]")).reply, HasSubstr("report_id"));
  EXPECT_THAT(prompt(), HasSubstr("\nInterviewer scores (question order, 1-5): []\n"));
  EXPECT_EQ(nlohmann::json::parse(session_column("final_scores_json"))["interviewer_question_scores"],
            nlohmann::json::array());
}

TEST_F(InterviewReportTest, TheTranscriptIsStoredLineByLine) {
  // The outer whitespace goes first, then the text is split at line feeds and the carriage return
  // after l1 is dropped. The empty line in the middle stays as an entry of its own.
  report(kPlainReportReply, "\n  l1\r\nl2\n\nl3\n \t");
  EXPECT_EQ(session_column("transcript_json"), R"(["l1","l2","","l3"])");
  // The prompt gets the trimmed text before it is split, so here the carriage return is still
  // present.
  EXPECT_THAT(prompt(), HasSubstr("\nInterview transcript:\nl1\r\nl2\n\nl3\n\nGenerate:\n"));
}

// --- A blank transcript ------------------------------------------------------------

TEST_F(InterviewReportTest, ABlankTranscriptKeepsTheRecordedOne) {
  // The round already holds two recorded lines, which a transcript of nothing but blanks must not
  // overwrite.
  sql(R"(UPDATE sessions SET transcript_json = '["Q: Why Go?","A: Speed."]' WHERE id = )" +
      std::to_string(session_id));
  ASSERT_THAT(report(kPlainReportReply, " \n ").reply, HasSubstr("report_id"));
  // The stored array goes back into the prompt as text, one entry to a line.
  EXPECT_THAT(prompt(), HasSubstr("\nInterview transcript:\nQ: Why Go?\nA: Speed.\n\nGenerate:\n"));
  EXPECT_EQ(session_column("transcript_json"), R"(["Q: Why Go?","A: Speed."])");
}

TEST_F(InterviewReportTest, WithNoTranscriptAnywhereThePlaceholderIsSentAndStored) {
  // Four stored forms that all count as no transcript: an empty array, an empty string, an array
  // holding one empty line, and text that is not JSON. The single quotes belong to the SQL.
  for (const std::string stored : {"'[]'", "''", R"('[""]')", "'not json'"}) {
    // Each pass has to set the column again, because the pass before it stored the placeholder
    // there.
    sql("UPDATE sessions SET transcript_json = " + stored + " WHERE id = " + std::to_string(session_id));
    ASSERT_THAT(report(kPlainReportReply, "").reply, HasSubstr("report_id")) << stored;
    EXPECT_THAT(prompt(), HasSubstr("\nInterview transcript:\n(no transcript captured)\n\nGenerate:\n")) << stored;
    // The raw string needs the delimiter x: the text contains a closing parenthesis followed by a
    // quote, which would end a plain raw string too early.
    EXPECT_EQ(session_column("transcript_json"), R"x(["(no transcript captured)"])x") << stored;
  }
}

// --- The request -------------------------------------------------------------------

TEST_F(InterviewReportTest, ThePromptIsWrittenLineByLine) {
  sql("UPDATE roles SET jd_text = 'Build APIs\nRun them' WHERE id = 1");
  // The status decides the list: "asked" goes to the questions asked, "custom" to the custom
  // questions, and "suggested" to neither. So "Tabs?" must not appear in the prompt.
  sql("UPDATE sessions SET interviewer_type = 'hiring_manager', questions_asked_json = '"
      R"([{"text":"Why Go?","status":"asked"},{"text":"Tabs?","status":"suggested"},)"
      R"({"text":"Pets?","status":"custom"},{"text":"Queues?","status":"asked"}])" "' WHERE id = " +
      std::to_string(session_id));
  const Outcome outcome = report(kPlainReportReply, "Q: Why Go?\nA: Speed.");
  ASSERT_THAT(outcome.reply, HasSubstr("report_id"));

  // The prompt is compared as a whole, so a change of wording or order in it has to be made here
  // as well. The job description keeps its own line break, and the scores appear just as they were
  // sent.
  EXPECT_EQ(prompt(),
            "Based on this interview transcript and interviewer scores, generate a final hiring report.\n"
            "Role: Engineer\n"
            "Interviewer type: hiring_manager. Weight the report for this responsibility while staying "
            "evidence-based.\n"
            "Job Description:\n"
            "Build APIs\nRun them\n"
            "Questions asked:\n"
            "- Why Go?\n- Queues?\n"
            "Custom questions:\n"
            "- Pets?\n"
            "Interviewer scores (question order, 1-5): [4,0,255]\n"
            "Interview transcript:\n"
            "Q: Why Go?\nA: Speed.\n"
            "\n"
            "Generate:\n"
            "- Overall score 1-5\n"
            "- Technical: score + brief note\n"
            "- Communication: score + brief note\n"
            "- Culture Fit: score + brief note\n"
            "- Key strengths (2 bullets)\n"
            "- Key weaknesses (2 bullets)\n"
            "- Resume vs Reality gaps (2 bullets)\n"
            "- Hire/No-Hire recommendation with 1-sentence rationale\n"
            "- Key transcript moments (up to 4 concise bullets)\n"
            "Return ONLY JSON:\n"
            R"({"overall_score": 1, "technical": {"score": 1, "note": "..."}, "communication": {"score": 1, )"
            R"("note": "..."}, "culture_fit": {"score": 1, "note": "..."}, "key_strengths": ["...", "..."], )"
            R"("key_weaknesses": ["...", "..."], "resume_vs_reality_gaps": ["...", "..."], )"
            R"("decision": "Strong Yes|Yes|No|Strong No", "rationale": "...", "key_moments": ["...", "..."]})");
  const nlohmann::json request = sent(0);
  EXPECT_EQ(request["temperature"], 0.35);
  EXPECT_EQ(request["messages"][0],
            nlohmann::json({{"role", "system"},
                  {"content",
                   "You are a senior hiring panelist. Return only valid JSON and use evidence from the transcript."}}));
  EXPECT_EQ(request["messages"][1]["role"], "user");
  // Only part of the output is compared, so the command may print other lines as well.
  EXPECT_THAT(outcome.printed,
              HasSubstr("GROQ: generate_interview_report for session " + std::to_string(session_id) + "\n"));
}

TEST_F(InterviewReportTest, WithNoQuestionsLoggedTheListsSayNoneYet) {
  // The fixture's round has no logged questions, and both lists must say so where a bare heading
  // would otherwise stand.
  report(kPlainReportReply);
  EXPECT_THAT(prompt(), HasSubstr("\nQuestions asked:\n(none yet)\nCustom questions:\n(none yet)\n"));
}

// --- Who may ask, and which round ----------------------------------------------------

TEST_F(InterviewReportTest, RefusalsComeBeforeTheServiceAndStoreNothing) {
  // A round of the same candidate that belongs to interviewer 999, so the refusal for it depends
  // on the round and not on the candidate.
  const std::string other_round = std::to_string(insert_session(candidate_id, "interviewer_id", "999"));
  struct Refusal {
    std::string acting;
    std::string session_id;
    std::string error;
  };
  // The same missing round is worded differently by role: an admin sees the database's message, an
  // interviewer a plain "not found". A round that exists but belongs to someone else is forbidden.
  const std::vector<Refusal> refusals = {
      {"admin", "abc", "Invalid session_id: abc"},
      {"admin", "999", "Failed to fetch session 999: Query returned no rows"},
      {"interviewer", "999", "Session 999 not found"},
      {"interviewer", other_round, "403 Forbidden: "},
  };
  // Starts with the role of the first two rows, so act_as runs once, at the third row, where the
  // assignment inside the call also records the new role.
  std::string acting = "admin";
  for (const Refusal& r : refusals) {
    if (r.acting != acting) act_as(acting = r.acting);
    // The id travels as a JSON string, which is why a value such as "abc" can reach the command's
    // own check.
    EXPECT_THAT(call("generate_interview_report", R"({"sessionId":")" + r.session_id +
                                                      R"(","transcript":"Q: Hi","scores":[]})")
                    .reply,
                StartsWith(r.error))
        << r.acting << " " << r.session_id;
  }
  EXPECT_TRUE(fake.requests().empty());
  // Counts rounds with a transcript to show that the refusals came before the transcript was
  // stored, not just before the service was asked.
  EXPECT_EQ(scalar(connection(), "SELECT COUNT(*) FROM sessions WHERE transcript_json NOT IN ('', '[]')"), "0");
}

TEST_F(InterviewReportTest, ScoresAreIntegersFromZeroTo255) {
  // Answers every request, so a bad list that slipped through would yield a report and raise the
  // request count checked at the end.
  fake.answer_always(chat_reply(kPlainReportReply));
  // The range is that of a byte, not the 1 to 5 the prompt speaks of, so 6, 0 and 255 all pass.
  EXPECT_THAT(call("generate_interview_report", report_args(session_id, "Q", "[6,0,255]")).reply,
              HasSubstr("report_id"));
  // One above the range, one below it, a fraction, a quoted number and a bare number in place of
  // the list. The error has to name the argument.
  for (const std::string scores : {"[256]", "[-1]", "[2.5]", R"(["4"])", "4"}) {
    EXPECT_THAT(call("generate_interview_report", report_args(session_id, "Q", scores)).reply, HasSubstr("scores"))
        << scores;
  }
  EXPECT_EQ(fake.requests().size(), 1u);
}

// --- What a re-run and the candidate's state keep ------------------------------------------

TEST_F(InterviewReportTest, AManagersDecisionAndTheCompletionAreKept) {
  // The last three fields are what the round must hold after the report has run on it.
  struct KeptCase {
    std::string name;
    std::string round;  // SQL assignments
    std::string decision;
    std::string completed_at;  // empty: now
    double duration;           // negative: the minutes since creation
  };
  // The model says "Yes" in all of these cases, so a stored "Strong No" can only be the manager's.
  // A completion is kept only if it reads as a date: the one with a leading blank does not, and so
  // its 42.5 minutes are replaced too.
  const std::vector<KeptCase> cases = {
      {"an overridden decision", "decision = 'Strong No', decision_overridden = 1", "Strong No", "", -1},
      {"a decision not overridden", "decision = 'Strong No', decision_overridden = 0", "Yes", "", -1},
      {"completion and duration", "completed_at = '2025-01-01 12:45:00', duration_minutes = 42.5", "Yes",
       "2025-01-01 12:45:00", 42.5},
      {"completion without duration", "completed_at = '2025-01-01 12:45:00', duration_minutes = 0", "Yes",
       "2025-01-01 12:45:00", 45.0},
      // A completion that is no date counts as none.
      {"a completion that is no date", "completed_at = 'done', duration_minutes = 0", "Yes", "", -1},
      {"a completion that is no date, with a duration", "completed_at = ' 2025-01-01 12:45:00', duration_minutes = 42.5",
       "Yes", "", -1},
  };
  for (const KeptCase& c : cases) {
    // Puts the round back to a known state before applying the case. When a column is assigned
    // twice in one UPDATE, SQLite uses the rightmost value, so the case's own assignments have to
    // come last.
    sql("UPDATE sessions SET created_at = '2025-01-01 12:00:00', decision = '', decision_overridden = 0, "
        "completed_at = '', duration_minutes = 0, " +
        c.round + " WHERE id = " + std::to_string(session_id));
    const nlohmann::json reply = nlohmann::json::parse(report(kPlainReportReply).reply);
    // The reply and the stored report keep the model's decision; an override protects only the
    // decision column.
    EXPECT_EQ(reply["decision"], "Yes") << c.name;
    EXPECT_EQ(nlohmann::json::parse(session_column("report_json"))["decision"], "Yes") << c.name;
    EXPECT_EQ(session_column("decision"), c.decision) << c.name;
    EXPECT_EQ(reply["completed_at"], session_column("completed_at")) << c.name;
    EXPECT_NEAR(reply["duration_minutes"].get<double>(), std::stod(session_column("duration_minutes")), 1e-6)
        << c.name;
    if (c.completed_at.empty()) {
      EXPECT_TRUE(std::regex_match(reply["completed_at"].get<std::string>(), testing_support::kDatabaseTime))
          << c.name;
      // The round was created at a fixed time in the past, so the expected minutes are computed
      // afresh here.
      EXPECT_NEAR(reply["duration_minutes"].get<double>(), minutes_since_creation(), 1.0) << c.name;
    } else {
      EXPECT_EQ(reply["completed_at"], c.completed_at) << c.name;
      // Either the kept 42.5, or 45 computed from noon to 12:45 when the stored duration is 0.
      EXPECT_DOUBLE_EQ(reply["duration_minutes"].get<double>(), c.duration) << c.name;
    }
  }
}

// The round's creation time is the one date a duration cannot do without;
// the failure names the value, never the SQL that computes it.
TEST_F(InterviewReportTest, ACreationTimeThatIsNoDateFailsWithoutSqlText) {
  // SQLite's julianday gives NULL for text that is no date, and that NULL is what the message
  // below reports as the column type.
  sql("UPDATE sessions SET created_at = 'yesterday' WHERE id = " + std::to_string(session_id));
  EXPECT_EQ(report(kPlainReportReply).reply,
            "Failed to calculate interview duration: Invalid column type Null at index: 0, name: duration_minutes");
  // The failure comes before the round is completed, so it can be reported again once its creation
  // time is mended.
  EXPECT_EQ(session_column("status"), "in_progress");
}

TEST_F(InterviewReportTest, ASoftDeletedCandidateStaysDeletedAndCanBeRestored) {
  // Sets up a soft delete by hand: the current stage is "deleted" and the earlier one is kept
  // beside it.
  sql("UPDATE candidates SET pipeline_stage = 'deleted', previous_pipeline_stage = 'in_progress', is_archived = 1");
  ASSERT_THAT(report(kPlainReportReply).reply, HasSubstr("report_id"));
  // The round is completed while the candidate's stage is left alone; a report that moved the
  // stage would bring a deleted candidate back.
  EXPECT_EQ(stage(), "deleted");
  EXPECT_EQ(session_column("status"), "completed");
  // Restoring goes to the stage noted at deletion, which the report must not have overwritten with
  // "completed".
  EXPECT_EQ(ok("restore_candidate", R"({"candidateId":1})")["pipeline_stage"], "in_progress");
}

TEST_F(InterviewReportTest, AFailingHistoryRefreshLeavesRoundAndCandidateAsTheyWere) {
  context(session_id);
  // The trigger makes a write to the candidate's history fail, which tests what happens when the
  // round's own update succeeded but a later step did not.
  sql("CREATE TRIGGER refuse_history BEFORE UPDATE OF session_history_json ON candidates "
      "BEGIN SELECT RAISE(ABORT, 'history refused'); END");
  // COALESCE is needed because in SQL joining text with NULL gives NULL, which would hide the
  // other two values from the comparison.
  const std::string candidate_before = column("pipeline_stage || '|' || total_sessions_count || '|' || "
                                              "COALESCE(session_history_json, '')");

  EXPECT_THAT(report(kPlainReportReply, "Q: Why Go?").reply, HasSubstr("history refused"));
  // The transcript was stored before the request and stays. The report, the scores, the status,
  // the decision and the completion, which belong with the failed history write, are all back at
  // their earlier values.
  EXPECT_EQ(round(session_id, "transcript_json, report_json, final_scores_json, status, decision, completed_at"),
            (std::vector<std::string>{R"(["Q: Why Go?"])", "", "{}", "in_progress", "", ""}));
  EXPECT_EQ(column("pipeline_stage || '|' || total_sessions_count || '|' || COALESCE(session_history_json, '')"),
            candidate_before);
  // As after a bad reply, the context is still cached, since it is forgotten only once the report
  // is stored.
  EXPECT_TRUE(cache->find(session_id));
  EXPECT_TRUE(app.events().empty()) << "nothing was stored to announce";
}

// --- Telling the windows ------------------------------------------------------------

// The stored report is announced to every window with its round, the round's
// candidate and the role it ran under (the candidate's own when the round
// recorded none), so that the main window's views of the round catch up with
// it even when the page that asked for the report has gone.
TEST_F(InterviewReportTest, AStoredReportIsAnnouncedWithItsRoundsCandidateAndRole) {
  // Adds a second role, which becomes the candidate's own below, so that the round's role and the
  // candidate's role can differ.
  sql("INSERT INTO roles (title, seniority, jd_text, notes, question_bank_json, question_bank_cache_json) "
      "VALUES ('Tester', 'Junior', 'Test APIs', '', '[]', '[]')");
  sql("UPDATE candidates SET role_id = 2 WHERE id = " + std::to_string(candidate_id));
  // A round with role 1 announces 1 although the candidate is now on role 2; a round with role 0
  // has none recorded and announces the candidate's 2.
  const struct {
    const char* round_role;
    int announced_role;
  } cases[] = {{"1", 1}, {"0", 2}};
  for (const auto& c : cases) {
    const std::int64_t round_id =
        insert_session(candidate_id, "role_id, status, created_at, transcript_json",
                       std::string(c.round_role) + ", 'in_progress', '" + testing_support::kEarlier + "', '[]'");
    // Events pile up over both passes, so the check is for exactly one more than before and not
    // for a fixed total.
    const std::size_t before = app.events().size();
    fake.answer(chat_reply(kPlainReportReply));
    ASSERT_THAT(call("generate_interview_report", report_args(round_id, "Q: Hi")).reply, HasSubstr("report_id"));
    const auto events = app.events();
    ASSERT_EQ(events.size(), before + 1) << "round role " << c.round_role;
    EXPECT_EQ(events.back().first, "interview-report-saved");
    // The payload is compared as text, so its key names and their order are part of what the
    // windows rely on.
    EXPECT_EQ(events.back().second, R"({"reportId":)" + std::to_string(round_id) + R"(,"candidateId":)" +
                                        std::to_string(candidate_id) + R"(,"roleId":)" +
                                        std::to_string(c.announced_role) + "}")
        << "round role " << c.round_role;
  }
}

// --- The round's cached context and other commands -----------------------------------------

TEST_F(InterviewReportTest, SuccessForgetsTheRoundsCachedContext) {
  context(session_id);
  // Shows that the context was cached to begin with; without this the last check would pass even
  // if nothing had ever been there.
  ASSERT_TRUE(cache->find(session_id));
  ASSERT_THAT(report(kPlainReportReply).reply, HasSubstr("report_id"));
  EXPECT_FALSE(cache->find(session_id));
}

// The answer is held until the command has replied: the command finishing at
// all shows that the report left the database free while it waited.
TEST_F(InterviewReportTest, ASynchronousCommandAnswersWhileTheReportWaits) {
  fake.answer(chat_reply(kPlainReportReply));
  // Set before the command starts, so that its request cannot be answered before the other command
  // has run.
  fake.hold_answers();
  auto pending = in_background("generate_interview_report", report_args(session_id, "Q: Hi"));
  wait_for_requests(1);
  // Reads the same round that the report is working on. A report that kept the database locked
  // while it waited would block this call, and the test would hang here.
  EXPECT_EQ(ok("list_question_history", text_id_arg(id_text(session_id))), nlohmann::json::array());
  EXPECT_EQ(pending.wait_for(0s), std::future_status::timeout);
  // The answer has to be released before get(), which waits for the report to end.
  fake.release_answers();
  EXPECT_TRUE(pending.get().ok);
}

}  // namespace

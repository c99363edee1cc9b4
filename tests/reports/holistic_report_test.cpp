// The hiring-panel report over a candidate's rounds through the dispatcher,
// against the database on a temporary file and a fake AI service (which
// fails every request it has no scripted answer for).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <tuple>

#include "reports/report_fixture.h"

namespace {

using testing::StartsWith;
using testing_support::chat_reply;

// Drives the holistic report command end to end: the tests write rounds straight into the sessions
// table, call the command, then compare its JSON reply or the prompt that the fake service
// recorded. Without a scripted answer the request fails and the reply is built from the rounds
// alone, which serves as the baseline that scripted replies then change field by field.
// two_rounds() has to run before two_round_list(), which reads the ids it stores, and evidence()
// needs a call before it, since it cuts its data out of the last prompt. The tests go from
// choosing rounds, through the fallback and the merged reply, to the prompt, the transcript budget
// and a call that waits.
class HolisticReportTest : public testing_support::ReportFixture {
 protected:
  // The base set-up has to come first, because sql() needs the fixture's database. The delete then
  // clears the sessions table, so that session counts and round lists hold only what a test
  // inserts itself.
  void SetUp() override {
    ReportFixture::SetUp();
    sql("DELETE FROM sessions");
  }

  // The language is escaped through dump(), so a value such as " AR\n" still gives valid JSON. The
  // session is pasted in as it stands: the default becomes a JSON null, and an id has to be passed
  // as its digits.
  static std::string args(std::int64_t candidate, const std::string& language = "en",
                          const std::string& session = "null") {
    return R"({"candidateId":)" + std::to_string(candidate) + R"(,"language":)" + nlohmann::json(language).dump() +
           R"(,"sessionId":)" + session + "}";
  }

  // Asks without naming a round, so the command picks the candidate's rounds itself.
  Outcome holistic(const std::string& language = "en") {
    return call("generate_holistic_report", args(candidate_id, language));
  }

  // A round of the candidate numbered number with the given extra columns and values.
  std::int64_t round_numbered(int number, const std::string& columns = "", const std::string& values = "") {
    // Columns and values are joined into the SQL as plain text, so both lists need the same number
    // of items in the same order, and text values must bring their own SQL quotes.
    return open_round("session_number" + (columns.empty() ? "" : ", " + columns),
                      std::to_string(number) + (values.empty() ? "" : ", " + values));
  }

  // Two finished rounds: 1, technical, decided "Hire" with a summary and the
  // score 4; 2, without type, decision or interviewer, its key moments as
  // summary and 3.5 as its only usable score.
  void two_rounds() {
    first = round_numbered(1,
                           "session_type, decision, interviewer_name, ai_summary_text, final_scores_json, status",
                           R"('technical', 'Hire', 'Omar', ' Strong Go ', '{"overall":4}', 'completed')");
    // The blank type and the empty decision exercise the defaults, and "overall" is a string, so
    // the score has to come from "overall_score".
    second = round_numbered(2, "session_type, decision, transcript_summary, final_scores_json",
                            R"('  ', '', '• Explained GC', '{"overall":"4","overall_score":3.5}')");
  }

  // The rounds array expected after two_rounds(). It shows the defaults for round 2 ("interview",
  // "Unknown", "Pending"), the trimmed summary of round 1, and its score 4 written as the float
  // 4.0.
  std::string two_round_list() const {
    return R"([{"session_id":)" + std::to_string(first) +
           R"(,"session_number":1,"session_type":"technical","interviewer_name":"Omar","decision":"Hire","score":4.0,)"
           R"("summary":"Strong Go"},{"session_id":)" +
           std::to_string(second) +
           R"(,"session_number":2,"session_type":"interview","interviewer_name":"Unknown","decision":"Pending",)"
           R"("score":3.5,"summary":"• Explained GC"}])";
  }

  // The session evidence entries of the last prompt.
  nlohmann::json evidence() {
    const std::string text = prompt();
    // The marker is 15 characters long, its line break included, so begin lands on the first
    // character of the JSON array. The next marker ends the array, and parse() throws if anything
    // else lies between the two.
    const std::size_t begin = text.find("Sessions JSON:\n") + 15;
    return nlohmann::json::parse(text.substr(begin, text.find("\nReturn ONLY JSON:") - begin));
  }

  std::int64_t first = 0;
  std::int64_t second = 0;
};

// Covered are rounds with a completion time, the exact status "completed", a summary that is not
// blank, transcript lines or scores. Left out are "Completed" with a capital, blank text, padded
// empty JSON, a JSON null, a round with nothing but a stored report, and an archived one.
TEST_F(HolisticReportTest, TheReportCoversUnarchivedRoundsThatHaveSomethingToReport) {
  const std::vector<std::pair<std::string, std::string>> rounds = {
      // columns, values; rounds numbered in list order, inserted last to first
      {"completed_at", "'2025-01-01 10:00:00'"},
      {"status", "'completed'"},
      {"status", "'Completed'"},
      {"ai_summary_text", "'S'"},
      {"ai_summary_text", "'  '"},
      {"transcript_summary", "'T'"},
      {"transcript_json", R"(' ["Q: Why Go?"] ')"},
      {"transcript_json", "' [] '"},
      {"transcript_json", "'null'"},
      {"final_scores_json", R"('{"overall":3}')"},
      {"final_scores_json", "' {} '"},
      {"report_json", R"('{"partial":false}')"},
      {"completed_at, archived_at", "'2025-01-01 10:00:00', '2025-01-02 10:00:00'"},
  };
  // One slot more than there are rounds, so that ids[n] belongs to round number n; slot 0 stays
  // unused.
  std::vector<std::int64_t> ids(rounds.size() + 1);
  // Inserting backwards makes the ids run against the round numbers, so a report sorted by id
  // would fail the comparison below. The unsigned counter stops at 0 and never wraps.
  for (std::size_t number = rounds.size(); number >= 1; --number) {
    ids[number] = round_numbered(static_cast<int>(number), rounds[number - 1].first, rounds[number - 1].second);
  }
  // A second round numbered 2, inserted after all the others. It must follow ids[2] in the report,
  // which fixes the order of rounds that share a number.
  const std::int64_t later_second = round_numbered(2, "status", "'completed'");

  const nlohmann::json report = nlohmann::json::parse(holistic().reply);
  std::vector<std::pair<int, std::int64_t>> covered;
  for (const nlohmann::json& round : report["rounds"]) {
    covered.emplace_back(round["session_number"], round["session_id"]);
  }
  EXPECT_EQ(covered, (std::vector<std::pair<int, std::int64_t>>{
                         {1, ids[1]}, {2, ids[2]}, {2, later_second}, {4, ids[4]}, {6, ids[6]}, {7, ids[7]},
                         {10, ids[10]}}));
  // Six rounds of the table (1, 2, 4, 6, 7 and 10) plus the second round numbered 2.
  EXPECT_EQ(report["session_count"], 7);
}

// Naming a round skips the test for evidence, so the bare round is reported although a completed
// one exists. It does not skip ownership or archiving: an archived round and another candidate's
// round are both answered as if there were none.
TEST_F(HolisticReportTest, AGivenRoundIsTheOnlyOneWhateverItsEvidence) {
  const std::int64_t bare = round_numbered(1);
  const std::int64_t completed = round_numbered(2, "status", "'completed'");
  const std::int64_t archived = round_numbered(3, "status, archived_at", "'completed', '2025-01-02 10:00:00'");
  const std::int64_t others = insert_session(insert_candidate(), "role_id, status", "1, 'completed'");
  const std::int64_t only_archived = insert_candidate();
  insert_session(only_archived, "role_id, status, archived_at", "1, 'completed', '2025-01-02 10:00:00'");

  const nlohmann::json report =
      nlohmann::json::parse(call("generate_holistic_report", args(candidate_id, "en", std::to_string(bare))).reply);
  ASSERT_EQ(report["rounds"].size(), 1u);
  EXPECT_EQ(report["rounds"][0]["session_id"], bare);

  const std::string none = "No interview sessions found for this candidate";
  EXPECT_EQ(call("generate_holistic_report", args(candidate_id, "en", std::to_string(archived))).reply, none);
  EXPECT_EQ(call("generate_holistic_report", args(candidate_id, "en", std::to_string(others))).reply, none);
  EXPECT_EQ(call("generate_holistic_report", args(only_archived)).reply, none);
  // With its status taken back, this round has no evidence left. The bare and the archived round
  // do not count either, so a call that names no round finds nothing.
  sql("UPDATE sessions SET status = 'in_progress' WHERE id = " + std::to_string(completed));
  EXPECT_EQ(holistic().reply, none);
  EXPECT_THAT(call("generate_holistic_report", args(999)).reply, StartsWith("Failed to fetch candidate 999: "));
  // Has to come after the other calls, since from here on the acting user is refused before any
  // round is looked at.
  act_as("");
  EXPECT_EQ(holistic().reply, "403 Forbidden: complete user setup first");
  EXPECT_EQ(fake.requests().size(), 1u) << "only the successful call reaches the service";
}

TEST_F(HolisticReportTest, WithoutTheServiceTheReportIsBuiltFromTheRounds) {
  two_rounds();
  EXPECT_EQ(holistic("en").reply,
            R"({"candidate_name":"Dana","role_title":"Engineer","language":"en","session_count":2,)"
            R"("summary":"R1: Strong Go · R2: • Explained GC",)"
            R"("notable_details":["Round 1 (technical) scored 4","Round 2 (interview) scored 3.5"],)"
            R"("conflicting_feedback":["R1 Hire · R2 Pending"],"focus_areas":["technical","interview"],)"
            R"("common_feedback":["Hire","Pending"],"overall_recommendation":"Pending","rounds":)" +
                two_round_list() + "}");
  // The language is trimmed and lower-cased before it is compared. Only the sentences the program
  // words itself, the notable details, change with it; summaries, types and decisions stay as the
  // rounds hold them.
  EXPECT_EQ(holistic(" AR\n").reply,
            R"({"candidate_name":"Dana","role_title":"Engineer","language":"ar","session_count":2,)"
            R"("summary":"R1: Strong Go · R2: • Explained GC",)"
            R"("notable_details":["الجولة 1 (technical) — تقييم 4","الجولة 2 (interview) — تقييم 3.5"],)"
            R"("conflicting_feedback":["R1 Hire · R2 Pending"],"focus_areas":["technical","interview"],)"
            R"("common_feedback":["Hire","Pending"],"overall_recommendation":"Pending","rounds":)" +
                two_round_list() + "}");
}

TEST_F(HolisticReportTest, OneRoundWithoutSummaryInEitherLanguage) {
  // One decision cannot conflict with another and there is no score to mention, so both lists stay
  // empty. The notes are blank but not empty, which is what the round's own summary shows at the
  // end of the loop.
  round_numbered(3, "decision, status, manager_notes", "'No', 'completed', '   '");
  const std::string english = "Not enough session summaries yet to compile a full report.";
  const std::string arabic = "لا توجد ملخصات كافية بعد لتجميع تقرير شامل.";
  // Only "ar", in any case and with blanks around it, selects Arabic. A longer name, a regional
  // tag, an inner blank or an empty string falls back to English.
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"ar", "ar", arabic}, {"aR", "ar", arabic},     {"  AR  ", "ar", arabic}, {"arabic", "en", english},
      {"ar-SA", "en", english}, {"", "en", english}, {"a r", "en", english},
  };
  for (const auto& [requested, language, summary] : cases) {
    const nlohmann::json report = nlohmann::json::parse(holistic(requested).reply);
    EXPECT_EQ(report["language"], language) << requested;
    EXPECT_EQ(report["summary"], summary) << requested;
    EXPECT_EQ(report["notable_details"], nlohmann::json::array()) << requested;
    EXPECT_EQ(report["conflicting_feedback"], nlohmann::json::array()) << requested;
    EXPECT_EQ(report["overall_recommendation"], "No") << requested;
    EXPECT_EQ(report["rounds"][0]["summary"], "   ") << requested;
  }
}

TEST_F(HolisticReportTest, TheReplyFillsEachNarrativeFieldItHolds) {
  two_rounds();
  // Taken before an answer is scripted, so this is the report built from the rounds, against which
  // the merged ones are compared.
  const nlohmann::json fallback = nlohmann::json::parse(holistic().reply);
  nlohmann::json twelve = nlohmann::json::array();
  for (int i = 1; i <= 12; ++i) twelve.push_back("Detail " + std::to_string(i));

  // Each member tests one rule: a blank text, a string where a list belongs and an empty list
  // leave the fallback in place; a long list is cut; numbers and blanks are dropped from a list;
  // and the last four members, which are facts and not narrative, are ignored.
  const nlohmann::json reply = {{"summary", "   "},
                      {"notable_details", twelve},
                      {"conflicting_feedback", "R1 and R2 disagree"},
                      {"focus_areas", {1, " ", " Leadership "}},
                      {"common_feedback", nlohmann::json::array()},
                      {"overall_recommendation", " Hire for the platform team. "},
                      {"candidate_name", "Someone else"},
                      {"language", "fr"},
                      {"session_count", 9},
                      {"rounds", nlohmann::json::array()}};
  fake.answer(chat_reply("Here is the report:\n```json\n" + reply.dump() + "\n```"));
  nlohmann::json expected = fallback;
  // Twelve details come in and the first eight are kept.
  expected["notable_details"] = nlohmann::json(std::vector<nlohmann::json>(twelve.begin(), twelve.begin() + 8));
  expected["focus_areas"] = {"Leadership"};
  expected["overall_recommendation"] = "Hire for the platform team.";
  EXPECT_EQ(nlohmann::json::parse(holistic().reply), expected);

  // With a single member in the reply, the other narrative fields keep their fallback values.
  fake.answer(chat_reply(R"({"summary": " Consistent across rounds. "})"));
  expected = fallback;
  expected["summary"] = "Consistent across rounds.";
  EXPECT_EQ(nlohmann::json::parse(holistic().reply), expected);

  // A reply without JSON is not an error here: the caller gets the whole fallback report.
  fake.answer(chat_reply("The candidate is strong."));
  EXPECT_EQ(nlohmann::json::parse(holistic().reply), fallback);
}

TEST_F(HolisticReportTest, ThePromptCarriesEveryRoundsEvidence) {
  // Mixes good and bad column values: the transcript array holds a blank and a number, which are
  // dropped, while the report that is not JSON and the empty custom scores both reach the prompt
  // as null.
  const std::int64_t only = round_numbered(
      2, "session_type, status, completed_at, interviewer_name, interviewer_type, decision, manager_notes, "
         "ai_summary_text, transcript_summary, transcript_json, final_scores_json, report_json, "
         "questions_asked_json, custom_category_scores_json",
      R"('technical', 'completed', '2025-01-01 11:00:00', 'Omar', 'interviewer', 'Yes', 'Keen',)"
      R"( ' Ships ', '• GC', '["Q: Why Go?", "  ", 7, " A: Speed. "]', '{"z":1,"overall":4}', 'not json',)"
      R"( '[{"text":"Why Go?","status":"asked"}]', '')");
  fake.answer(chat_reply(R"({"summary": "S"})"));
  const Outcome outcome = holistic();

  EXPECT_EQ(outcome.printed, "GROQ: generate_holistic_report for candidate " + std::to_string(candidate_id) + "\n");
  // The local variable hides the fixture's method of the same name even within its own
  // initializer, hence this->.
  const nlohmann::json sent = this->sent(0);
  EXPECT_EQ(sent["temperature"], 0.35);
  EXPECT_EQ(sent["messages"][0]["content"],
            "You are a senior hiring panel chair compiling multi-round interview evidence. Return only valid JSON. "
            "Never invent evidence.");
  // Compared as a whole, so any change of wording, indentation or key order shows here. Keys come
  // out sorted, and the summary keeps its outer blanks although the transcript lines are trimmed.
  EXPECT_EQ(prompt(), R"(Write every narrative field in English.
Compile a hiring-panel report for Dana applying to Engineer on demand from the sessions below.
Use every session, including the most recent completed round (is_latest=true). Do not omit it.
Capture notable details, conflicting interviewer feedback, focused areas, and common feedback.
Use only this evidence. Do not invent facts.
Sessions JSON:
[
  {
    "completed_at": "2025-01-01 11:00:00",
    "custom_scores": null,
    "decision": "Yes",
    "interviewer_name": "Omar",
    "interviewer_type": "interviewer",
    "is_latest": true,
    "manager_notes": "Keen",
    "questions": [
      {
        "status": "asked",
        "text": "Why Go?"
      }
    ],
    "report": null,
    "score": 4.0,
    "scores": {
      "overall": 4,
      "z": 1
    },
    "session_id": )" + std::to_string(only) + R"(,
    "session_number": 2,
    "session_type": "technical",
    "status": "completed",
    "summary": " Ships ",
    "transcript": [
      "Q: Why Go?",
      "A: Speed."
    ],
    "transcript_summary": "• GC"
  }
]
Return ONLY JSON:
{"summary":"2-4 sentence holistic overview covering all rounds, especially the latest","notable_details":["..."],"conflicting_feedback":["..."],"focus_areas":["..."],"common_feedback":["..."],"overall_recommendation":"one sentence hire recommendation"})");

  // No answer is scripted for this call, but the prompt is recorded before the request fails, so
  // its language line can still be checked.
  holistic("ar");
  EXPECT_THAT(prompt(), StartsWith("Write every narrative field in Arabic. Keep proper nouns in their original "
                                   "form.\nCompile a hiring-panel report for Dana"));
}

TEST_F(HolisticReportTest, OnlyTheLastEntryIsTheLatest) {
  two_rounds();
  holistic();
  const nlohmann::json entries = evidence();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]["is_latest"], false);
  EXPECT_EQ(entries[1]["is_latest"], true);
  EXPECT_EQ(entries[1]["score"], 3.5);
  // The evidence carries the stored type untouched; the default "interview" appears only in the
  // report's list of rounds.
  EXPECT_EQ(entries[1]["session_type"], "  ");
}

// Two limits apply in turn: first the last forty lines are taken, then they are added from the
// oldest on until one would pass 8000 bytes.
TEST_F(HolisticReportTest, EachEntryCarriesTheEndOfItsTranscriptWithinItsBudget) {
  const auto lines = [](int count, const std::function<std::string(int)>& line) {
    nlohmann::json all = nlohmann::json::array();
    for (int i = 1; i <= count; ++i) all.push_back(line(i));
    return all;
  };
  const auto numbered = [](int i) { return "line " + std::to_string(i); };
  const nlohmann::json fifty = lines(50, numbered);
  const nlohmann::json last_forty = nlohmann::json(std::vector<nlohmann::json>(fifty.begin() + 10, fifty.end()));
  const nlohmann::json long_eleventh = lines(50, [&](int i) { return i == 11 ? std::string(8001, 'x') : numbered(i); });
  // 40 lines of 200 bytes fill the budget exactly; one byte more leaves the last out.
  const nlohmann::json exact = lines(40, [](int i) { return std::string(199, 'a') + std::to_string(i % 10); });
  nlohmann::json over = exact;
  // The last line grows to 201 bytes: 39 lines make 7800, and 7800 + 201 = 8001 is one too many.
  over[39] = over[39].get<std::string>() + "!";

  // Name, stored text and expected excerpt. JSON that is not an array passes through whole, while
  // text that is not JSON becomes null.
  const std::vector<std::tuple<std::string, std::string, nlohmann::json>> cases = {
      {"fifty lines", fifty.dump(), last_forty},
      {"a long eleventh line", long_eleventh.dump(), nlohmann::json::array()},
      {"exactly the budget", exact.dump(), exact},
      {"one byte over", over.dump(), nlohmann::json(std::vector<nlohmann::json>(exact.begin(), exact.end() - 1))},
      {"blanks and other items", R"([" a ", "", 3, null, "\n", "b"])", {"a", "b"}},
      {"not an array", R"({"lines": 2})", {{"lines", 2}}},
      {"not JSON", "Q: Why Go?", nullptr},
  };
  // The completed status keeps the round in the report even when its transcript is empty or
  // unreadable.
  const std::int64_t round = round_numbered(1, "status", "'completed'");
  for (const auto& [name, stored, excerpt] : cases) {
    // Bound as a parameter, so quotes in the stored text cannot break the SQL.
    ASSERT_TRUE(connection().execute("UPDATE sessions SET transcript_json = ?1 WHERE id = ?2", {stored, round}));
    holistic();
    EXPECT_EQ(evidence()[0]["transcript"], excerpt) << name;
  }
}

// The answer is held until the read has replied: the read finishing at all
// shows that the report left the database free while it waited.
TEST_F(HolisticReportTest, TheDatabaseIsFreeWhileTheServiceIsAsked) {
  two_rounds();
  fake.answer(chat_reply(R"({"summary": "Late."})"));
  // Has to be set before the call starts, or the answer could arrive before the database is read.
  fake.hold_answers();
  auto pending = in_background("generate_holistic_report", args(candidate_id));
  // Once the request has arrived the report is truly waiting for the service, and not still
  // reading its rounds.
  wait_for_requests(1);
  EXPECT_EQ(candidate(candidate_id)["name"], "Dana");
  // A wait of zero only asks for the state: the report must still be pending after the read has
  // finished.
  EXPECT_EQ(pending.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  // Must come before get(), which would otherwise block on an answer that is still held.
  fake.release_answers();
  const ipc::Reply reply = pending.get();
  ASSERT_TRUE(reply.ok) << reply.json;
  EXPECT_EQ(nlohmann::json::parse(reply.json)["summary"], "Late.");
}

}  // namespace

/*
 * Checks how stored rounds are read back through get_session and list_sessions. Most expectations
 * are on the raw reply text, since key order and the written form of numbers are part of what is
 * checked. Tests on legacy data first call loosen_sessions_table and then insert rows, because the
 * call drops the table with whatever it holds. They show which nulls and old values are replaced
 * on reading, and that a null in transcript_json is an error instead.
 */
#include "sessions/round_reads.h"

#include <gtest/gtest.h>

#include "candidates/candidate_fixture.h"

namespace {

using testing_support::error_text;
using testing_support::invoke;

// Adds to the candidate fixture a looser sessions table and two ways of reading: get_session gives
// the unparsed reply, listed_ids gives the ids in the order the list has them.
class RoundReadsTest : public testing_support::CandidateFixture {
 protected:
  // The sessions table as earlier versions left it: any column may be NULL.
  void loosen_sessions_table() {
    sql("DROP TABLE sessions");
    // A column with a DEFAULT still gets its value when an insert leaves it out; the others, such
    // as role_id and status, come out NULL. The new table numbers its rows from 1 again.
    sql("CREATE TABLE sessions (id INTEGER PRIMARY KEY AUTOINCREMENT, candidate_id INTEGER, role_id INTEGER, "
        "interviewer_id INTEGER, interviewer_name TEXT, interviewer_type TEXT DEFAULT 'recruiter', question_mode TEXT, "
        "session_type TEXT, status TEXT, started_at TEXT, archived_at TEXT, transcript_json TEXT DEFAULT '[]', "
        "report_json TEXT DEFAULT '', final_scores_json TEXT DEFAULT '{}', ai_summary_text TEXT DEFAULT '', "
        "transcript_summary TEXT DEFAULT '', decision TEXT DEFAULT '', completed_at TEXT DEFAULT '', "
        "duration_minutes REAL DEFAULT 0, question_bank_snapshot_json TEXT DEFAULT '[]', "
        "questions_asked_json TEXT DEFAULT '[]', manager_notes TEXT, decision_overridden INTEGER, "
        "custom_category_scores_json TEXT, follow_up_at TEXT, session_number INTEGER, previous_session_summary TEXT, "
        "created_at TEXT DEFAULT '2024-01-01 09:00:00', suggestion_language TEXT, planned_duration_minutes REAL)");
  }

  // The reply text exactly as the page receives it.
  std::string reply_text(const std::string& command, const std::string& args) {
    const ipc::Reply reply = invoke(dispatcher, command, args);
    // EXPECT and not ASSERT, because GoogleTest's fatal assertions can be used only in functions
    // returning void.
    EXPECT_TRUE(reply.ok) << command << " " << args << ": " << error_text(reply);
    return reply.json;
  }

  std::string get_session(std::int64_t id) {
    return reply_text("get_session", R"({"sessionId":)" + std::to_string(id) + "}");
  }

  std::vector<std::int64_t> listed_ids(std::int64_t candidate_id) {
    std::vector<std::int64_t> ids;
    for (const auto& session : ok("list_sessions", R"({"candidateId":)" + std::to_string(candidate_id) + "}")) {
      ids.push_back(session["id"]);
    }
    return ids;
  }
};

// The insert names no extra columns, so the fallbacks meet the columns without a DEFAULT.
// started_at takes the value of created_at, question_mode follows the interviewer type, and the
// planned length becomes 15.0 for a screening. interviewer_id alone stays null.
TEST_F(RoundReadsTest, ALegacyRowOfNullsReadsWithEveryFallback) {
  loosen_sessions_table();
  const std::int64_t id = insert_session(insert_candidate());
  EXPECT_EQ(get_session(id),
            R"({"id":1,"candidate_id":1,"transcript_json":"[]","report_json":"","final_scores_json":"{}",)"
            R"("ai_summary_text":"","transcript_summary":"","decision":"","completed_at":"","duration_minutes":0.0,)"
            R"("question_bank_snapshot_json":"[]","questions_asked_json":"[]","created_at":"2024-01-01 09:00:00",)"
            R"("manager_notes":"","decision_overridden":false,"custom_category_scores_json":"[]","follow_up_at":"",)"
            R"("session_number":1,"role_id":0,"interviewer_id":null,"interviewer_name":"",)"
            R"("interviewer_type":"recruiter","question_mode":"recruiter","session_type":"screening",)"
            R"("status":"in_progress","started_at":"2024-01-01 09:00:00","archived_at":"",)"
            R"("previous_session_summary":"","suggestion_language":"en","planned_duration_minutes":15.0})");
}

// One round to store, given as column names and SQL values, with the piece of reply it must lead
// to.
struct LegacyCase {
  std::string columns;
  std::string values;
  std::string fragment;  // expected somewhere in the reply text
};

TEST_F(RoundReadsTest, LegacyValuesReadAsTheRecordPromises) {
  loosen_sessions_table();
  const std::int64_t candidate = insert_candidate();
  // The fragments run up to the next comma or the closing brace, so "duration_minutes":30.0 cannot
  // match a longer number. A planned length of 44.6 reads as 45.0, while 22.5 on a screening reads
  // as 15.0 and 0 on a technical round as 45.0. An empty question_mode takes the interviewer type,
  // here hiring_manager, and an override flag of 2 reads as true.
  const LegacyCase cases[] = {
      {"session_number, role_id", "NULL, NULL", R"("session_number":1,"role_id":0,)"},
      {"started_at", "''", R"("started_at":"2024-01-01 09:00:00",)"},
      {"interviewer_type, question_mode", "'hiring_manager', ''", R"("question_mode":"hiring_manager",)"},
      {"suggestion_language", "''", R"("suggestion_language":"en",)"},
      {"suggestion_language", "'Arabic'", R"("suggestion_language":"ar",)"},
      {"suggestion_language", "'mixed'", R"("suggestion_language":"en",)"},
      {"planned_duration_minutes, session_type", "0, 'technical'", R"("planned_duration_minutes":45.0})"},
      {"planned_duration_minutes, session_type", "44.6, 'screening'", R"("planned_duration_minutes":45.0})"},
      {"planned_duration_minutes, session_type", "22.5, 'screening'", R"("planned_duration_minutes":15.0})"},
      {"duration_minutes", "30", R"("duration_minutes":30.0,)"},
      {"duration_minutes", "12.25", R"("duration_minutes":12.25,)"},
      {"decision_overridden", "2", R"("decision_overridden":true,)"},
      {"interviewer_id, interviewer_name", "7, 'Ivo'", R"("interviewer_id":7,"interviewer_name":"Ivo",)"},
  };
  for (const LegacyCase& legacy : cases) {
    SCOPED_TRACE(legacy.columns + " = " + legacy.values);
    const std::string reply = get_session(insert_session(candidate, legacy.columns, legacy.values));
    EXPECT_NE(reply.find(legacy.fragment), std::string::npos) << reply;
  }
}

TEST_F(RoundReadsTest, AnUnknownRoundIsAnError) {
  EXPECT_EQ(fails("get_session", R"({"sessionId":404})"), "Failed to fetch session 404: Query returned no rows");
}

// The rounds are inserted as numbers 2, 1, 3, 2, so ids alone would give the wrong order. The two
// with number 2 must follow their ids, and the archived round is listed like the others.
TEST_F(RoundReadsTest, ListsEveryRoundByNumberThenId) {
  const std::int64_t candidate = insert_candidate();
  const std::int64_t second_a = insert_session(candidate, "session_number", "2");
  const std::int64_t first = insert_session(candidate, "session_number", "1");
  const std::int64_t archived = insert_session(candidate, "session_number, status, archived_at, completed_at",
                                               "3, 'archived', '2025-01-02 00:00:00', '2025-01-01 00:00:00'");
  const std::int64_t second_b = insert_session(candidate, "session_number", "2");
  // A round of another candidate, which must not show up in the list.
  insert_session(insert_candidate(), "session_number", "1");

  EXPECT_EQ(listed_ids(candidate), (std::vector<std::int64_t>{first, second_a, second_b, archived}));
  const std::string reply = reply_text("list_sessions", R"({"candidateId":)" + std::to_string(candidate) + "}");
  EXPECT_TRUE(reply.starts_with(R"([{"id":)" + std::to_string(first) + R"(,"candidate_id":)")) << reply;
}

// An existing candidate without rounds gives an empty list; an unknown one gives an error, so the
// two can be told apart.
TEST_F(RoundReadsTest, ListingNeedsAnExistingCandidate) {
  EXPECT_EQ(listed_ids(insert_candidate()), std::vector<std::int64_t>{});
  EXPECT_EQ(fails("list_sessions", R"({"candidateId":404})"), "Failed to fetch candidate 404: Query returned no rows");
}

TEST_F(RoundReadsTest, AnUnreadableRoundFailsTheWholeList) {
  loosen_sessions_table();
  const std::int64_t candidate = insert_candidate();
  insert_session(candidate, "session_number", "1");
  // The explicit NULL overrides the column's default of '[]'. The first round is readable, yet the
  // reply is an error naming the second one rather than a shortened list. Index 2 counts from
  // zero: id, candidate_id, transcript_json.
  const std::int64_t broken = insert_session(candidate, "session_number, transcript_json", "2, NULL");
  EXPECT_EQ(fails("list_sessions", R"({"candidateId":)" + std::to_string(candidate) + "}"),
            "Failed to fetch session " + std::to_string(broken) +
                ": Invalid column type Null at index: 2, name: transcript_json");
}

}  // namespace

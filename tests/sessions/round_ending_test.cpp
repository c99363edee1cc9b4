/*
 * Drives the two commands that finish an interview round, end_interview_session and
 * end_interview_early, through the dispatcher and checks what they leave in the database. A test
 * writes a round with open_round, sends a command with end_args or session_arg, then reads the
 * columns back with round and compares them with the reply. The two tables hold the cases where a
 * value already stored meets a new one. The remaining tests cover the candidate's stage and
 * history, the audit log, who may end a round, and refused scores.
 */
#include "sessions/round_ending.h"

#include <gtest/gtest.h>

#include <chrono>

#include "sessions/round_fixture.h"
#include "support/captured_output.h"

namespace {

using testing_support::invoke;
using testing_support::kDatabaseTime;
using testing_support::kEarlier;

// Matches the whole stored text, so key order and the absence of spaces count as well. The scores
// and the index are those end_args sends; the one capture group is the end time in seconds, which
// differs on each run.
const std::regex kPartialReport(
    R"re(\{"current_question_index":3,"ended_at":"(\d+)","partial":true,"scores":\[4,0,255\]\})re");

// Whole seconds, the same unit as ended_at, so a reading before and one after the command enclose
// the stored value with both ends included.
std::int64_t unix_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

using RoundEndingTest = testing_support::RoundFixture;

// One round as stored, what the end command is sent, and what must be stored afterwards.
// stored_values is SQL text with its own quotes, while transcripts and report_member are JSON
// text. With stored_columns empty, open_round writes role_id alone.
struct EndCase {
  std::string name;
  std::string stored_columns;  // beside role_id
  std::string stored_values;
  std::string transcripts;
  // Starts with its own comma, because end_args puts it straight after current_question_index.
  std::string report_member;  // appended to the input object
  std::string transcript;     // expected afterwards
  std::string report;         // expected afterwards; "<partial>" for the built partial report
  std::string completed_at;   // expected afterwards; "<now>" for a fresh database time
};

// Has to stand above kEndCases: objects in one source file are initialized in order, and the table
// copies this string while it is built.
const std::string kFull = R"({"overall":4,"summary":"Solid"})";

// The cases fix which side wins. A stored full report beats the partial one built from the scores,
// but loses to a report given in the input, which is stored with its outer spaces kept. A stored
// report counts as partial when it holds "partial":true without a space, in any letter case;
// {"partial": true} is therefore kept like a full one. An empty transcript list gives way to a
// stored transcript unless that is blank.
const std::vector<EndCase> kEndCases = {
    {"an empty transcript keeps the stored one", "transcript_json", R"('["Q: Hi"]')", "[]", "", R"(["Q: Hi"])",
     "<partial>", "<now>"},
    {"one line replaces the stored transcript", "transcript_json", R"('["old"]')", R"(["new \"line\""])", "",
     R"(["new \"line\""])", "<partial>", "<now>"},
    {"a blank stored transcript takes the empty list", "transcript_json", "'  '", "[]", "", "[]", "<partial>",
     "<now>"},
    {"a full report is kept against a partial one", "report_json", "'" + kFull + "'", "[]", "", "[]", kFull,
     "<now>"},
    {"an earlier partial report is replaced", "report_json", R"('{"partial":true,"scores":[1]}')", "[]", "", "[]",
     "<partial>", "<now>"},
    {"the partial marker matches in any letter case", "report_json", R"('{"PARTIAL":TRUE}')", "[]", "", "[]",
     "<partial>", "<now>"},
    {"a spaced marker is no partial marker", "report_json", R"('{"partial": true}')", "[]", "", "[]",
     R"({"partial": true})", "<now>"},
    {"a report of spaces counts as none", "report_json", "'" + kFull + "'", "[]", R"(,"report_json":"  \n")", "[]",
     kFull, "<now>"},
    {"a null report counts as none", "", "", "[]", R"(,"report_json":null)", "[]", "<partial>", "<now>"},
    {"a given report replaces a full one as sent", "report_json", "'" + kFull + "'", "[]",
     R"(,"report_json":" {\"overall\":5} ")", "[]", R"( {"overall":5} )", "<now>"},
    {"a second end keeps the first end time", "status, completed_at, report_json",
     "'completed', '" + std::string(kEarlier) + "', '" + kFull + "'", "[]", "", "[]", kFull, kEarlier},
    {"a blank end time is set", "completed_at", "'   '", "[]", "", "[]", "<partial>", "<now>"},
};

// Each case opens a round of its own for the same candidate. The reply must carry the same report
// and end time as the row, so a kept value has to be answered too, not the one that was turned
// down.
TEST_F(RoundEndingTest, EndingGuardsWhatIsAlreadyStored) {
  for (const EndCase& c : kEndCases) {
    SCOPED_TRACE(c.name);
    const std::int64_t id = open_round(c.stored_columns, c.stored_values);
    const std::int64_t before = unix_seconds();
    const ipc::Json reply = ok("end_interview_session", end_args(id, c.transcripts, c.report_member));
    const std::int64_t after = unix_seconds();

    const std::vector<std::string> stored = round(id, "transcript_json, report_json, completed_at, status");
    EXPECT_EQ(stored[0], c.transcript);
    // The match points into stored[1] instead of copying it, so stored must stay unchanged while
    // the capture is read.
    std::smatch partial;
    if (c.report == "<partial>") {
      ASSERT_TRUE(std::regex_match(stored[1], partial, kPartialReport)) << stored[1];
      EXPECT_GE(std::stoll(partial[1]), before);
      EXPECT_LE(std::stoll(partial[1]), after);
    } else {
      EXPECT_EQ(stored[1], c.report);
    }
    if (c.completed_at == "<now>") {
      EXPECT_TRUE(std::regex_match(stored[2], kDatabaseTime)) << stored[2];
    } else {
      EXPECT_EQ(stored[2], c.completed_at);
    }
    EXPECT_EQ(stored[3], "completed");
    EXPECT_EQ(reply["report_json"], stored[1]);
    EXPECT_EQ(reply["completed_at"], stored[2]);
  }
}

TEST_F(RoundEndingTest, EndingCompletesTheCandidateAndItsHistoryWithoutAuditing) {
  const std::int64_t id = open_round();
  // Counted after the round is set up, so that the comparison at the end sees just what the end
  // command adds.
  const std::size_t audited = audit().size();
  testing_support::CapturedOutput captured(stdout);
  ok("end_interview_session", end_args(id));
  EXPECT_EQ(captured.text(), "DB: Ended interview session " + std::to_string(id) + "\n");

  EXPECT_EQ(stage(), "completed");
  EXPECT_EQ(column("total_sessions_count", candidate_id), "1");
  EXPECT_NE(column("session_history_json", candidate_id).find(R"("status":"completed")"), std::string::npos);
  EXPECT_EQ(audit().size(), audited);
}

TEST_F(RoundEndingTest, ASoftDeletedCandidateStaysDeletedAndCanBeRestored) {
  // No WHERE is needed, as the fixture's candidate is the single row the test works on. The end
  // must leave both stage columns alone: restoring afterwards has to give back 'in_progress' from
  // previous_pipeline_stage.
  sql("UPDATE candidates SET pipeline_stage = 'deleted', previous_pipeline_stage = 'in_progress', is_archived = 1");
  const std::int64_t id = open_round();
  ok("end_interview_session", end_args(id));
  EXPECT_EQ(stage(), "deleted");
  EXPECT_EQ(round(id, "status")[0], "completed");

  EXPECT_EQ(ok("restore_candidate", R"({"candidateId":)" + std::to_string(candidate_id) + "}")["pipeline_stage"],
            "in_progress");
}

TEST_F(RoundEndingTest, AnArchivedRoundEndsAndStaysOutOfTheHistory) {
  // The round becomes completed but keeps archived_at, and that is enough to hold the candidate's
  // count at 0.
  const std::int64_t id = open_round("status, archived_at", "'archived', '2025-01-03 00:00:00'");
  ok("end_interview_session", end_args(id));
  EXPECT_EQ(round(id, "status, archived_at"), (std::vector<std::string>{"completed", "2025-01-03 00:00:00"}));
  EXPECT_EQ(column("total_sessions_count", candidate_id), "0");
}

TEST_F(RoundEndingTest, OnlyTheRoundsInterviewerOrAnAdministratorMayEnd) {
  const std::int64_t interviewer = add_user("Ivo", "interviewer");
  const std::int64_t own = open_round("interviewer_id", std::to_string(interviewer));
  // Any id other than the new user's will do; the round just has to belong to somebody else.
  const std::int64_t others = open_round("interviewer_id", std::to_string(interviewer + 100));

  // Asked while the administrator is still active, so the answer concerns the missing round and
  // not the right to edit it.
  EXPECT_EQ(fails("end_interview_session", end_args(404)), "Session 404 not found");
  EXPECT_EQ(fails("end_interview_early", session_arg(404)), "Session 404 not found");
  become(interviewer);
  for (const char* command : {"end_interview_session", "end_interview_early"}) {
    SCOPED_TRACE(command);
    // The commands take different shapes: a bare sessionId for the early end, a nested input
    // object for the full one.
    const std::string args = std::string(command) == "end_interview_early" ? session_arg(others) : end_args(others);
    EXPECT_EQ(fails(command, args), "403 Forbidden: only the session interviewer or admin may edit this report");
  }
  EXPECT_EQ(round(others, "status")[0], "in_progress");
  EXPECT_EQ(ok("end_interview_session", end_args(own))["status"], "completed");
}

TEST_F(RoundEndingTest, ScoresOutsideAByteAreRefusedBeforeAnythingChanges) {
  const std::int64_t id = open_round();
  // One above the byte range 0 to 255, one below it, and one that is not a whole number. The
  // accepted ends, 0 and 255, are in end_args.
  for (const char* scores : {"[256]", "[-1]", "[2.5]"}) {
    SCOPED_TRACE(scores);
    const std::string args = R"({"input":{"session_id":)" + std::to_string(id) + R"(,"transcripts":[],"scores":)" +
                             scores + R"(,"current_question_index":0}})";
    EXPECT_FALSE(invoke(dispatcher, "end_interview_session", args).ok);
  }
  EXPECT_EQ(round(id, "status, report_json"), (std::vector<std::string>{"in_progress", ""}));
}

// The first two fields are stored before the early end, the other two expected after it.
struct EarlyCase {
  std::string decision;
  std::string completed_at;
  std::string expected_decision;
  std::string expected_completed_at;  // "<now>" for a fresh database time
};

TEST_F(RoundEndingTest, EndingEarlySetsOnlyWhatIsEmpty) {
  // Here two spaces count as filled, so a blank decision or end time stays as it is.
  // end_interview_session differs: it replaces an end time of spaces.
  const EarlyCase cases[] = {
      {"", "", "Ended Early", "<now>"},
      {"Yes", "", "Yes", "<now>"},
      {"  ", kEarlier, "  ", kEarlier},
      {"", "  ", "Ended Early", "  "},
  };
  for (const EarlyCase& c : cases) {
    SCOPED_TRACE("decision '" + c.decision + "', completed_at '" + c.completed_at + "'");
    const std::int64_t id = open_round("decision, completed_at, transcript_json, report_json",
                                       "'" + c.decision + "', '" + c.completed_at + R"(', '["kept"]', 'kept')");
    const ipc::Json reply = ok("end_interview_early", session_arg(id));
    const std::vector<std::string> stored =
        round(id, "decision, completed_at, status, transcript_json, report_json");
    EXPECT_EQ(stored[0], c.expected_decision);
    if (c.expected_completed_at == "<now>") {
      EXPECT_TRUE(std::regex_match(stored[1], kDatabaseTime)) << stored[1];
    } else {
      EXPECT_EQ(stored[1], c.expected_completed_at);
    }
    EXPECT_EQ(stored[2], "completed");
    EXPECT_EQ(stored[3], R"(["kept"])");
    EXPECT_EQ(stored[4], "kept");
    EXPECT_EQ(reply["decision"], c.expected_decision);
  }
  // The early end leaves the candidate's stage alone, whereas end_interview_session moves it to
  // completed.
  EXPECT_EQ(stage(), "in_progress");
}

}  // namespace

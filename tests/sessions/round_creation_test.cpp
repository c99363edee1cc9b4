// Creating a round without the AI service and resuming an unfinished one,
// through the dispatcher against the database on a temporary file.
#include "sessions/round_creation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sessions/round_opening_fixture.h"
#include "sessions/round_resume.h"
#include "support/captured_output.h"

namespace {

using testing::HasSubstr;
using testing_support::one_question_bank;
using testing_support::rows;
using testing_support::scalar;
using Rows = std::vector<std::vector<std::string>>;

// Supplies the arguments and the earlier rounds that the creation and resume tests share. The
// tests here work on candidate 1, the first one inserted.
class RoundCreationTest : public testing_support::RoundOpeningFixture {
 protected:
  static std::string create_args(std::int64_t session_number, const std::string& type = "",
                                 const std::string& extra = "") {
    // The type is sent even when empty, and extra has to begin with its own comma. create_args(0,
    // "technical") gives {"candidateId":1,"sessionNumber":0,"sessionType":"technical"}.
    return R"({"candidateId":1,"sessionNumber":)" + std::to_string(session_number) + R"(,"sessionType":")" + type +
           "\"" + extra + "}";
  }

  // Rounds 1 (completed) and 2 (archived) of candidate 1.
  void two_finished_rounds() {
    // Neither round is in progress, so a new one may start. The archived round still takes up its
    // number, which makes the next one 3.
    insert_session(1, "session_number, status, completed_at", "1, 'completed', '2024-01-01 10:00:00'");
    insert_session(1, "session_number, status, archived_at", "2, 'archived', '2024-01-02 10:00:00'");
  }
};

// --- Creating -------------------------------------------------------------------

struct NumberCase {
  // One requested number and its outcome. When refusal is set, number and stored_type are not
  // looked at.
  std::string name;
  bool earlier_rounds;  // rounds 1 and 2 exist
  std::int64_t requested;
  std::string type;
  std::string refusal;  // empty when the round is created
  std::int64_t number;
  std::string stored_type;
};

// GoogleTest finds this overload by argument type and prints the case name instead of the bytes of
// the struct.
void PrintTo(const NumberCase& c, std::ostream* out) { *out << c.name; }

class CreateNumberTest : public RoundCreationTest, public testing::WithParamInterface<NumberCase> {};

TEST_P(CreateNumberTest, OnlyTheNextNumberIsAccepted) {
  const NumberCase& c = GetParam();
  insert_candidate();
  if (c.earlier_rounds) two_finished_rounds();
  // Counted after the earlier rounds are added, so a refusal must leave exactly this many.
  const std::string rounds_before = round_count();
  const ipc::Reply reply = testing_support::invoke(dispatcher, "create_session", create_args(c.requested, c.type));
  if (!c.refusal.empty()) {
    EXPECT_EQ(testing_support::error_text(reply), c.refusal);
    EXPECT_EQ(round_count(), rounds_before);
    return;
  }
  ASSERT_TRUE(reply.ok) << reply.json;
  const std::string id = reply.json;  // a bare number
  // std::stoll stops at the first character that is not a digit. Turning the number back into text
  // and comparing therefore shows that the reply holds nothing else: "12}" would come back as "12"
  // and fail.
  EXPECT_EQ(id, std::to_string(std::stoll(id)));
  EXPECT_EQ(rows(connection(), "SELECT session_number, session_type FROM sessions WHERE id = " + id),
            (Rows{{std::to_string(c.number), c.stored_type}}));
}

// Zero or a negative number asks for whatever comes next; any other number must equal it. With
// rounds 1 and 2 stored, 3 is accepted while 2 and 4 are refused. An empty type becomes
// "screening" for round 1 and "technical" for round 3, and the spellings "final_round" and "
// Cultural " are stored as "final" and "culture".
INSTANTIATE_TEST_SUITE_P(
    Numbers, CreateNumberTest,
    testing::Values(NumberCase{"ZeroMeansTheFirst", false, 0, "", "", 1, "screening"},
                    NumberCase{"ZeroMeansTheNext", true, 0, "", "", 3, "technical"},
                    NumberCase{"NegativeMeansTheNext", true, -1, "final_round", "", 3, "final"},
                    NumberCase{"TheNextItself", true, 3, " Cultural ", "", 3, "culture"},
                    NumberCase{"OneTooFew", true, 2, "", "Next interview must be Round 3", 0, ""},
                    NumberCase{"OneTooMany", true, 4, "", "Next interview must be Round 3", 0, ""},
                    NumberCase{"NotTheFirst", false, 2, "", "Next interview must be Round 1", 0, ""}),
    [](const testing::TestParamInfo<NumberCase>& info) { return info.param.name; });

TEST_F(RoundCreationTest, TheRoundTakesTheModeBankAndKeepsTheColumnDefaults) {
  // The candidate prefers Arabic, but the round is expected to keep "en" as its suggestion
  // language.
  insert_candidate("pipeline_stage, preferred_language", "'pending_review', 'ar'");
  // The acting user's role settles the interviewer type, the question mode and which bank is
  // copied into the round.
  become(add_user("Rita", "recruiter"));
  const std::int64_t id = ok("create_session", create_args(0, "technical", R"(,"interviewerName":" Rae ")"));

  EXPECT_EQ(rows(connection(), "SELECT interviewer_name, interviewer_type, question_mode, status, transcript_json, "
                               "report_json, questions_asked_json, suggestion_language, planned_duration_minutes, "
                               "question_bank_snapshot_json, role_id FROM sessions WHERE id = " + std::to_string(id)),
            (Rows{{"Rae", "recruiter", "recruiter", "in_progress", "[]", "", "[]", "en", "0.0",
                   one_question_bank("recruiter"), "1"}}));
  // Creating the round also moves the candidate on from "pending_review" and updates the summary
  // columns.
  EXPECT_EQ(rows(connection(), "SELECT pipeline_stage, total_sessions_count, latest_session_id FROM candidates"),
            (Rows{{"in_progress", "1", std::to_string(id)}}));
  EXPECT_EQ(audit().back(), (std::vector<std::string>{"start_interview", "session", std::to_string(id), "technical"}));
  // No request reached the fake service, so the questions came from the stored bank.
  EXPECT_TRUE(fake.requests().empty());
}

TEST_F(RoundCreationTest, RefusalsWriteNothing) {
  insert_candidate();
  // The cases share one candidate and one role, so each undo has to restore exactly what its setup
  // changed. Otherwise a later case could be refused for the wrong reason.
  const struct {
    std::string setup;
    std::string undo;
    std::string refusal;
  } cases[] = {
      {"UPDATE roles SET status = 'closed'", "UPDATE roles SET status = 'active'",
       "Closed or deleted roles are read-only"},
      {"UPDATE roles SET status = 'deleted'", "UPDATE roles SET status = 'active'",
       "Closed or deleted roles are read-only"},
      {"UPDATE candidates SET pipeline_stage = 'deleted'", "UPDATE candidates SET pipeline_stage = 'not_started'",
       "Archived candidates cannot start interviews"},
      {"INSERT INTO sessions (candidate_id, status) VALUES (1, 'in_progress')", "DELETE FROM sessions",
       "This candidate already has an interview in progress"},
      {"UPDATE candidates SET id = 2", "UPDATE candidates SET id = 1",
       "Failed to fetch candidate 1: Query returned no rows"},
  };
  for (const auto& c : cases) {
    sql(c.setup);
    // Taken after the setup, because the case with an interview in progress inserts a round of its
    // own.
    const std::string rounds_before = round_count();
    EXPECT_EQ(fails("create_session", create_args(0)), c.refusal) << c.setup;
    EXPECT_EQ(round_count(), rounds_before) << c.setup;
    sql(c.undo);
  }
  EXPECT_TRUE(audit().empty());
}

// --- Both ways of opening a round -----------------------------------------------

TEST_F(RoundCreationTest, AFailingCandidateUpdateLeavesNoRound) {
  insert_candidate();
  // Blocks the update of the candidate that goes with opening a round. The round and its audit row
  // must then be absent as well.
  sql("CREATE TRIGGER frozen_candidates BEFORE UPDATE ON candidates BEGIN SELECT RAISE(ABORT, 'stage frozen'); END");
  for (const auto& [command, arguments] :
       {std::pair<std::string, std::string>{"create_session", create_args(0)},
        std::pair<std::string, std::string>{"start_interview_session", start_args(1)}}) {
    EXPECT_EQ(fails(command, arguments), "Failed to update candidate status: stage frozen") << command;
    EXPECT_EQ(round_count(), "0") << command;
    EXPECT_TRUE(audit().empty()) << command;
  }
  // Nothing is left behind that blocks the next round.
  sql("DROP TRIGGER frozen_candidates");
  // Asking for number 1 by name shows that the two failed attempts used up no number, and that no
  // open round remains to block this one.
  ok("create_session", create_args(1));
  EXPECT_EQ(round_count(), "1");
}

// --- Resuming ---------------------------------------------------------------------

struct ResumeCase {
  // One round and whether it may be resumed. The columns and values are two comma-separated lists
  // in the same order, and both are empty when the round needs nothing special.
  std::string name;
  std::string acting;   // a team role; a non-admin resumes a round it does or does not own
  bool owner;
  std::string columns;  // of the round, with the values below
  std::string values;
  std::string refusal;  // empty when the round resumes
};

void PrintTo(const ResumeCase& c, std::ostream* out) { *out << c.name; }

class ResumeRefusalTest : public RoundCreationTest, public testing::WithParamInterface<ResumeCase> {};

TEST_P(ResumeRefusalTest, FinishedArchivedAndOtherPeoplesRoundsAreRefused) {
  const ResumeCase& c = GetParam();
  insert_candidate();
  const std::int64_t other = add_user("Other", "interviewer");
  act_as(c.acting);
  // act_as gives no id to use here, so the acting user's id is read from the settings row that
  // records the current user.
  const std::int64_t acting =
      std::stoll(scalar(connection(), "SELECT value FROM app_settings WHERE key = 'current_user_id'"));
  // The extra lists are joined with a comma only when present, since a trailing comma would be
  // invalid SQL.
  const std::int64_t session =
      insert_session(1, "role_id, interviewer_id" + (c.columns.empty() ? "" : ", " + c.columns),
                     "1, " + std::to_string(c.owner ? acting : other) + (c.values.empty() ? "" : ", " + c.values));
  const std::size_t audit_rows = audit().size();
  // The helper meant for failures is used for both outcomes. For a command that succeeds its text
  // contains "<ok", and the accepted cases look for that.
  const std::string reply = fails("resume_interview_session", R"({"sessionId":)" + std::to_string(session) + "}");
  if (c.refusal.empty()) {
    EXPECT_THAT(reply, HasSubstr("<ok"));
  } else {
    EXPECT_EQ(reply, c.refusal);
  }
  // Holds for accepted cases too: resuming a round is not logged.
  EXPECT_EQ(audit().size(), audit_rows);
}

// Completion and archiving are judged differently. Only a completed_at with more than spaces in it
// makes a round completed; the status "completed" alone does not. For archiving, either sign is
// enough: the status "archived", or an archived_at that is not empty, even if it is just spaces.
INSTANTIATE_TEST_SUITE_P(
    Resume, ResumeRefusalTest,
    testing::Values(
        ResumeCase{"Owner", "interviewer", true, "", "", ""},
        ResumeCase{"NotTheOwner", "hiring_manager", false, "", "",
                   "403 Forbidden: only the session interviewer or admin may edit this report"},
        ResumeCase{"AdminResumesAnyRound", "admin", false, "", "", ""},
        ResumeCase{"BlankCompletedAt", "admin", false, "completed_at", "'   '", ""},
        ResumeCase{"CompletedAt", "admin", false, "completed_at", "'2024-01-01 10:00:00'",
                   "This interview is already completed"},
        ResumeCase{"StatusCompletedWithoutEndTime", "admin", false, "status", "'completed'", ""},
        ResumeCase{"BlankArchivedAt", "admin", false, "archived_at", "'  '", "Archived sessions cannot be resumed"},
        ResumeCase{"StatusArchivedWithoutArchiveTime", "admin", false, "status", "'archived'",
                   "Archived sessions cannot be resumed"}),
    [](const testing::TestParamInfo<ResumeCase>& info) { return info.param.name; });

TEST_F(RoundCreationTest, ResumeRefusesAnUnknownRound) {
  EXPECT_EQ(fails("resume_interview_session", R"({"sessionId":404})"),
            "Failed to fetch session 404: Query returned no rows");
  // The same missing round gives a different message to an interviewer, for whom ownership has to
  // be settled as well.
  act_as("interviewer");
  EXPECT_EQ(fails("resume_interview_session", R"({"sessionId":404})"), "Session 404 not found");
}

TEST_F(RoundCreationTest, ACreatedTechnicalRoundResumesWithItsDefaultLengthAndWritesNothing) {
  insert_candidate("preferred_language", "'ar'");
  const std::int64_t id = ok("create_session", create_args(0, "technical"));
  // Full copies of the rounds, the candidates and the audit log. Roles are left out, because the
  // next statement changes one on purpose.
  const std::vector<Rows> before{rows(connection(), "SELECT * FROM sessions"),
                                 rows(connection(), "SELECT * FROM candidates"), audit()};
  // A closed role stops new rounds, but a round already under way must still resume.
  sql("UPDATE roles SET status = 'closed'");

  // The capture has to be in place before the command runs, or the printed line would be missed.
  testing_support::CapturedOutput captured(stdout);
  const ipc::Json context = ok("resume_interview_session", R"({"sessionId":)" + std::to_string(id) + "}");
  EXPECT_THAT(captured.text(),
              HasSubstr("DB: Resuming interview session " + std::to_string(id) + " for candidate 1\n"));

  // Creation leaves the planned length at 0.0, so the 45 minutes are supplied on resuming. They
  // are not stored either, as the comparison further down shows.
  EXPECT_EQ(context["target_duration_minutes"].get<double>(), 45.0);
  // The candidate's preference for Arabic does not reach either language of the round.
  EXPECT_EQ(context["suggestion_language"], "en");
  EXPECT_EQ(context["interview_language"], "en");
  EXPECT_EQ(context["session_type"], "technical");
  EXPECT_EQ(context["question_mode"], "admin");
  // In "admin" mode the questions are those of the hiring manager's bank.
  EXPECT_EQ(context["questions"], ipc::Json::parse(one_question_bank("hiring_manager")));
  EXPECT_EQ((std::vector<Rows>{rows(connection(), "SELECT * FROM sessions"),
                               rows(connection(), "SELECT * FROM candidates"), audit()}),
            before);
  EXPECT_TRUE(fake.requests().empty());
}

TEST_F(RoundCreationTest, ResumedQuestionsFallBackToTheRoleBankThenToNone) {
  insert_candidate();
  // This becomes role 2, the id used in the cases below. Its bank differs from that of role 1, so
  // the first question reveals which role was used.
  sql("INSERT INTO roles (title, seniority, jd_text, notes, question_bank_json, question_bank_cache_json) "
      "VALUES ('Analyst', 'Mid', 'jd', '', '" + one_question_bank("analyst") + "', '[]')");
  // The round's own snapshot comes first, then the role's bank, then no questions. With the
  // snapshot "not json" and a general bank the answer is "general", and with "[]" in the bank it
  // is an empty list, not an error. An empty snapshot array falls through in the same way as an
  // unreadable one.
  const struct {
    std::string role_id;
    std::string snapshot;
    std::string general_bank;  // of role 1
    std::string role_title;
    std::string first_question;  // empty for no questions
  } cases[] = {
      {"1", one_question_bank("kept"), one_question_bank("general"), "Engineer", "kept"},
      {"1", "not json", one_question_bank("general"), "Engineer", "general"},
      {"1", "not json", "[]", "Engineer", ""},
      {"2", "[]", "[]", "Analyst", "analyst"},  // the round's own role, not the candidate's
      {"0", "[]", one_question_bank("general"), "Engineer", "general"},  // no role recorded: the candidate's
  };
  for (const auto& c : cases) {
    // The bank of role 1 is set again for each case, so nothing carries over from the case before.
    sql("UPDATE roles SET question_bank_json = '" + c.general_bank + "' WHERE id = 1");
    // The round of the previous case is still open, so it is removed and the candidate has one
    // round at a time.
    sql("DELETE FROM sessions");
    const std::int64_t session = insert_session(1, "role_id, question_bank_snapshot_json",
                                                 c.role_id + ", '" + c.snapshot + "'");
    const ipc::Json context = ok("resume_interview_session", R"({"sessionId":)" + std::to_string(session) + "}");
    EXPECT_EQ(context["role_title"], c.role_title) << c.role_id << " " << c.snapshot;
    if (c.first_question.empty()) {
      // Having no questions must give an empty array, not null or a missing key.
      EXPECT_EQ(context["questions"], ipc::Json::array()) << c.snapshot;
    } else {
      ASSERT_EQ(context["questions"].size(), 1u) << c.snapshot;
      // The text passed to one_question_bank comes back as the id of its single question, which
      // tells the banks apart.
      EXPECT_EQ(context["questions"][0]["id"], c.first_question) << c.role_id << " " << c.snapshot;
    }
  }
}

}  // namespace

/*
 * Sends the four report edit commands through the dispatcher and then reads the round's columns
 * and the audit log straight from the database. A case table covers what each edit stores or
 * refuses. The later tests cover side effects on other columns and on the candidate's summary, the
 * type of the override flag, missing rounds, and who may edit. They share one valid edit per
 * command, so the permission and not-found checks run over the same list.
 */
#include "sessions/report_edits.h"

#include <gtest/gtest.h>

#include "sessions/round_fixture.h"

namespace {

using testing_support::invoke;

// Adds to the round fixture the argument shape these commands take, with the values wrapped in an
// "input" object.
class ReportEditsTest : public testing_support::RoundFixture {
 protected:
  // The command's arguments: the round id followed by the edit's own members.
  static std::string edit_args(std::int64_t session_id, const std::string& members) {
    // The members are pasted in after a comma, so they must be non-empty JSON text. For example,
    // edit_args(404, "\"decision\":\"Hire\"") gives
    // {"input":{"session_id":404,"decision":"Hire"}}.
    return R"({"input":{"session_id":)" + std::to_string(session_id) + "," + members + "}}";
  }
};

// One valid edit of each command, for the checks they share.
const std::vector<std::pair<std::string, std::string>> kOneEditEach = {
    {"update_report_decision", R"("decision":"Hire")"},
    {"update_report_manager_notes", R"("manager_notes":"Fine")"},
    {"update_report_custom_scores", R"("custom_category_scores_json":"[]")"},
    {"schedule_report_follow_up", R"("follow_up_at":"2025-02-01")"},
};

// One edit and its outcome. An error that ends in ": " is matched as a prefix that some further
// text must follow; any other error must match in full.
struct EditCase {
  std::string name;
  std::string command;
  std::string members;
  std::string columns;                // read back afterwards
  std::vector<std::string> expected;  // their values; the stored ones when the edit is refused
  std::string error;                  // "" when accepted
  // The action and the detail of the audit row. An accepted case must give both, since the test
  // reads elements 0 and 1; a refused case leaves the list empty.
  std::vector<std::string> audit = {};
};

// The scores in place before each edit. A refused scores edit must leave exactly this text behind.
const std::string kStoredScores = R"([{"label":"Old","score":1}])";

// Decisions and follow-up times are trimmed, while notes and scores are stored character for
// character. The audit detail repeats the decision but stays empty for the other three commands,
// so the text of notes does not reach the log.
const std::vector<EditCase> kEditCases = {
    {"a decision is trimmed and not overridden by default",
     "update_report_decision",
     R"("decision":"  Strong Hire \n")",
     "decision, decision_overridden",
     {"Strong Hire", "0"},
     "",
     {"edit_session_decision", "Strong Hire"}},
    {"an overridden decision",
     "update_report_decision",
     R"("decision":"No Hire","overridden":true)",
     "decision, decision_overridden",
     {"No Hire", "1"},
     "",
     {"edit_session_decision", "No Hire"}},
    {"an empty decision clears it",
     "update_report_decision",
     R"("decision":"","overridden":false)",
     "decision, decision_overridden",
     {"", "0"},
     "",
     {"edit_session_decision", ""}},
    {"notes are kept as sent",
     "update_report_manager_notes",
     R"("manager_notes":"  two\nlines  ")",
     "manager_notes",
     {"  two\nlines  "},
     "",
     {"edit_session_notes", ""}},
    {"an empty array",
     "update_report_custom_scores",
     R"("custom_category_scores_json":"[]")",
     "custom_category_scores_json",
     {"[]"},
     "",
     {"edit_session_scores", ""}},
    {"a spaced array is kept as sent",
     "update_report_custom_scores",
     R"("custom_category_scores_json":" [ {\"label\": \"Grit\", \"score\": 4} ] ")",
     "custom_category_scores_json",
     {R"( [ {"label": "Grit", "score": 4} ] )"},
     "",
     {"edit_session_scores", ""}},
    {"an object is no array",
     "update_report_custom_scores",
     R"("custom_category_scores_json":"{}")",
     "custom_category_scores_json",
     {kStoredScores},
     "custom_category_scores_json must be a JSON array"},
    {"a JSON string is no array",
     "update_report_custom_scores",
     R"("custom_category_scores_json":"\"[]\"")",
     "custom_category_scores_json",
     {kStoredScores},
     "custom_category_scores_json must be a JSON array"},
    {"empty text is no JSON",
     "update_report_custom_scores",
     R"("custom_category_scores_json":"")",
     "custom_category_scores_json",
     {kStoredScores},
     "Invalid custom_category_scores_json: "},
    {"broken text is no JSON",
     "update_report_custom_scores",
     R"("custom_category_scores_json":"[1,")",
     "custom_category_scores_json",
     {kStoredScores},
     "Invalid custom_category_scores_json: "},
    {"a follow-up is trimmed",
     "schedule_report_follow_up",
     R"("follow_up_at":" 2025-02-01 09:00 ")",
     "follow_up_at",
     {"2025-02-01 09:00"},
     "",
     {"schedule_follow_up", ""}},
    {"a follow-up of spaces clears it",
     "schedule_report_follow_up",
     R"("follow_up_at":"   ")",
     "follow_up_at",
     {""},
     "",
     {"schedule_follow_up", ""}},
};

TEST_F(ReportEditsTest, EachEditWritesItsOwnColumnsAndAuditRow) {
  for (const EditCase& c : kEditCases) {
    SCOPED_TRACE(c.name);
    // Every column starts with a value, so clearing one is visible. The override flag starts at 1,
    // which means the "0" expected when "overridden" is not sent shows that the command writes the
    // flag even then.
    const std::int64_t id = open_round(
        "decision, decision_overridden, manager_notes, follow_up_at, "
        "custom_category_scores_json",
        "'Maybe', 1, 'old notes', '2025-01-09', '" + kStoredScores + "'");
    // Counted after the round is set up, so that only the command itself can change the number.
    const std::size_t audited = audit().size();
    const ipc::Reply reply = invoke(dispatcher, c.command, edit_args(id, c.members));
    if (c.error.empty()) {
      ASSERT_TRUE(reply.ok) << testing_support::error_text(reply);
      EXPECT_EQ(ipc::Json::parse(reply.json)["id"], id);
      EXPECT_EQ(audit().back(), (std::vector<std::string>{c.audit[0], "session", std::to_string(id), c.audit[1]}));
    } else {
      ASSERT_FALSE(reply.ok);
      const std::string refusal = testing_support::error_text(reply);
      // Here only the start of the message is fixed. The size comparison makes sure that a reason
      // really follows the prefix.
      if (c.error.ends_with(": ")) {  // the JSON reader's message follows
        EXPECT_TRUE(refusal.starts_with(c.error) && refusal.size() > c.error.size()) << refusal;
      } else {
        EXPECT_EQ(refusal, c.error);
      }
      // A refused edit must not be logged.
      EXPECT_EQ(audit().size(), audited);
    }
    // Runs for both outcomes: an accepted edit shows its new values and a refused one the values
    // stored before.
    EXPECT_EQ(round(id, c.columns), c.expected);
  }
}

TEST_F(ReportEditsTest, OnlyTheEditedColumnsChange) {
  const std::int64_t id = open_round("decision, manager_notes, follow_up_at, status, completed_at",
                                     "'Maybe', 'old notes', '2025-01-09', 'completed', '2025-01-02 10:00:00'");
  // archived_at is added to the columns that were filled in; it was given no value and must still
  // read as "".
  const std::string untouched = "decision, manager_notes, follow_up_at, status, completed_at, archived_at";
  ok("update_report_custom_scores", edit_args(id, R"("custom_category_scores_json":"[1]")"));
  EXPECT_EQ(round(id, untouched),
            (std::vector<std::string>{"Maybe", "old notes", "2025-01-09", "completed", "2025-01-02 10:00:00", ""}));
}

TEST_F(ReportEditsTest, AnEditedDecisionAppearsInTheCandidatesHistory) {
  const std::int64_t id = open_round("decision", "'Maybe'");
  // The decision is sent with spaces around it, so the history entry below must hold the trimmed
  // text, the same as the round does.
  ok("update_report_decision", edit_args(id, R"("decision":" Hire ")"));
  const ipc::Json history = ipc::Json::parse(column("session_history_json", candidate_id));
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0]["decision"], "Hire");
  // No summary refresh is called in this test, so the edit command itself has to bring the
  // candidate's columns up to date.
  EXPECT_EQ(column("latest_session_id", candidate_id), std::to_string(id));
}

TEST_F(ReportEditsTest, TheOverrideFlagMustBeABooleanWhenSent) {
  // The flag starts at 1, so a command that took a bad value for false, or for a missing flag,
  // would show up as 0 in the final check.
  const std::int64_t id = open_round("decision_overridden", "1");
  // A null is refused although leaving the key out is allowed, and neither the number 1 nor the
  // string "true" is converted to a boolean.
  for (const char* overridden : {"null", "1", "\"true\""}) {
    SCOPED_TRACE(overridden);
    EXPECT_FALSE(invoke(dispatcher, "update_report_decision",
                        edit_args(id, std::string(R"("decision":"Hire","overridden":)") + overridden))
                     .ok);
  }
  // The decision is still empty as well: the valid half of a refused edit is not stored on its
  // own.
  EXPECT_EQ(round(id, "decision, decision_overridden"), (std::vector<std::string>{"", "1"}));
}

TEST_F(ReportEditsTest, AMissingRoundIsNotFoundEvenForAnAdministrator) {
  const std::size_t audited = audit().size();
  for (const auto& [command, members] : kOneEditEach) {
    SCOPED_TRACE(command);
    EXPECT_EQ(fails(command, edit_args(404, members)), "Session 404 not found");
  }
  EXPECT_EQ(audit().size(), audited);
}

TEST_F(ReportEditsTest, OnlyTheRoundsInterviewerOrAnAdministratorMayEdit) {
  const std::int64_t interviewer = add_user("Ivo", "interviewer");
  // The interviewer's own round is archived, so the accepted edits below also show that archiving
  // does not close a report to editing.
  const std::int64_t own = open_round("interviewer_id, status, archived_at",
                                      std::to_string(interviewer) + ", 'archived', '2025-01-03 00:00:00'");
  // Adding 100 gives an interviewer id that differs from the acting user's.
  const std::int64_t others = open_round("interviewer_id", std::to_string(interviewer + 100));
  become(interviewer);
  for (const auto& [command, members] : kOneEditEach) {
    SCOPED_TRACE(command);
    EXPECT_EQ(fails(command, edit_args(others, members)),
              "403 Forbidden: only the session interviewer or admin may edit this report");
    // The reply still says "archived", so an edit does not change the status of the round.
    EXPECT_EQ(ok(command, edit_args(own, members))["status"], "archived");
  }
  EXPECT_EQ(round(others, "decision, manager_notes, follow_up_at"), (std::vector<std::string>{"", "", ""}));
}

TEST_F(ReportEditsTest, CustomScoresAreCheckedBeforeThePermission) {
  const std::int64_t id = open_round();
  // With no active user, a permission check would fail. Getting the array message instead shows
  // that the scores are examined first.
  act_as("");
  EXPECT_EQ(fails("update_report_custom_scores", edit_args(id, R"("custom_category_scores_json":"{}")")),
            "custom_category_scores_json must be a JSON array");
}

}  // namespace

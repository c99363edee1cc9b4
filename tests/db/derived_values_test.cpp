/*
 * Checks that a start puts derived columns right after something other than the program has edited
 * the database file. The fixture makes a file with one start, inserts rows through bare SQLite and
 * starts again, so the tests begin from derived values. The parameterised cases edit that closed
 * file, derive a trigger-free copy as the reference, start on the edited file itself and compare
 * the two dumps. Connections are opened and closed in turn, because the file is copied and edited
 * between starts.
 */
#include "db/derived_values.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "support/captured_output.h"
#include "support/database.h"
#include "support/sql_process_end.h"

namespace {

namespace fs = std::filesystem;
using testing_support::DatabaseFixture;
using testing_support::dump;
using testing_support::rows;
using testing_support::scalar;
using Rows = std::vector<std::vector<std::string>>;

// Two candidates of one role: Ann with a completed and a running round, Bo
// with one running round. The next start derives their numbers, roles,
// statuses and summaries.
constexpr const char* kDerivedValuesRows = R"SQL(
INSERT INTO roles (id, title, seniority, jd_text, question_bank_json, created_at, updated_at)
  VALUES (1, 'QA', 'mid', 'jd', '["q"]', '2024-01-01 00:00:00', '2024-01-02 00:00:00');
INSERT INTO candidates (id, role_id, name, created_at, status_changed_at)
  VALUES (1, 1, 'Ann', 'a', 'a'), (2, 1, 'Bo', 'b', 'b');
INSERT INTO sessions (id, candidate_id, started_at, completed_at, decision, created_at)
  VALUES (1, 1, 's1', 'd1', 'Yes', 'c1'), (2, 1, 's2', '', '', 'c2'), (3, 2, 's3', '', '', 'c3');
)SQL";

// Runs sql on the file through SQLite alone, as another program would: no
// foreign keys, none of this program's writers.
void change_behind_the_back(const fs::path& file, const std::string& sql) {
  // A failed ASSERT returns from this helper alone, which must be void for that reason; the test
  // is marked failed but the caller carries on.
  sqlite3* handle = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  char* message = nullptr;
  const int code = sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &message);
  // sqlite3_exec leaves message null when it succeeds, and a std::string must not be built from
  // null. The copy outlives the sqlite3_free below.
  const std::string failure = message ? message : "";
  sqlite3_free(message);
  sqlite3_close(handle);
  ASSERT_EQ(code, SQLITE_OK) << failure << "\n" << sql;
}

// Drops the triggers on table, or every trigger when table is empty.
void drop_triggers(const fs::path& file, const std::string& table = "") {
  // Filled while the connection is open and run after the block has closed it, so the drops do not
  // compete with a reader of the same file.
  std::string drops;
  {
    db::Connection c = testing_support::open_file(file);
    const std::string on_table = table.empty() ? "" : " AND tbl_name = '" + table + "'";
    for (const auto& name : rows(c, "SELECT name FROM sqlite_master WHERE type = 'trigger'" + on_table)) {
      drops += "DROP TRIGGER " + name[0] + ";";
    }
  }
  change_behind_the_back(file, drops);
}

class DerivedValuesTest : public ::testing::Test, public DatabaseFixture {
 protected:
  // The file after a start that derived kDerivedValuesRows, closed.
  void SetUp() override {
    // The order matters: the first start creates the tables, the rows arrive without derived
    // numbers, and the second start fills those in. Both returned connections are temporaries that
    // end with their statement, so the file is closed between the steps.
    start_quietly();
    change_behind_the_back(file(), kDerivedValuesRows);
    start_quietly();
  }

  db::Connection start_quietly() { return start_quietly(app); }

  static db::Connection start_quietly(testing_support::FakeApp& on) {
    Result<db::Connection> connection = [&] {
      testing_support::CapturedOutput quiet(stdout);
      return app::open_database(on);
    }();
    // An ASSERT cannot stand in a function that returns a value; GoogleTest reports the exception
    // as a failure of the test instead.
    if (!connection) throw std::runtime_error(connection.error());
    return std::move(*connection);
  }

  // What a start that derives every row makes of the file as it is now: a
  // copy without the triggers, as an earlier version would leave it.
  Rows derived_whole() {
    testing_support::FakeApp reference;
    const fs::path data = dir.path() / "reference";
    fs::create_directories(data);
    // Copies the main database file alone, so no connection may be open on it: changes still in
    // SQLite's write-ahead log would be left out. Closing the last connection normally moves them
    // into the main file.
    fs::copy_file(file(), data / "quorel.db");
    drop_triggers(data / "quorel.db");
    reference.set_data_directory(data);
    db::Connection c = start_quietly(reference);
    return dump(c);
  }
};

struct BehindTheBackChange {
  // Ends the test's name, so it must be unique and made of letters, digits or underscores.
  const char* name;
  const char* sql;
  const char* check;
  Rows expected;
};

// DerivedValuesTest already brings in ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would add a second Test base.
class ChangedBehindTheBackTest : public DerivedValuesTest, public ::testing::WithParamInterface<BehindTheBackChange> {};

TEST_P(ChangedBehindTheBackTest, TheNextStartDerivesWhatAWholeStartWould) {
  const BehindTheBackChange& change = GetParam();
  change_behind_the_back(file(), change.sql);
  // Has to come before the start below: that start repairs the file, and a copy taken afterwards
  // would no longer hold the edit.
  const Rows whole = derived_whole();

  db::Connection c = start_quietly();
  // The literal rows guard against a mistake shared by both ways of deriving, which comparing the
  // dumps could not show.
  EXPECT_EQ(rows(c, change.check), change.expected);
  EXPECT_EQ(dump(c), whole);
}

constexpr const char* kSummaries = "SELECT id, total_sessions_count, latest_session_id FROM candidates ORDER BY id";
constexpr const char* kRounds = "SELECT id, candidate_id, session_number, role_id, status FROM sessions ORDER BY id";

// Round numbers follow the id within a candidate: with round 1 deleted, round 2 becomes Ann's
// number 1; with round 1 moved to Bo, his rounds 1 and 3 become 1 and 2. The latest round is the
// one with the highest id: after the replacement Bo holds rounds 1 and 3, and 3 stays the latest
// though round 1 now starts at 's9'. An archived round leaves the summary, so Ann's count falls
// from 2 to 1. Candidate 2 renamed to 7 loses round 3, which still names 2, and ends with 0 and
// NULL.
INSTANTIATE_TEST_SUITE_P(
    Change, ChangedBehindTheBackTest,
    ::testing::Values(
        BehindTheBackChange{"Nothing", "", kSummaries, Rows{{"1", "2", "2"}, {"2", "1", "3"}}},
        BehindTheBackChange{"RoundInserted",
                            "INSERT INTO sessions (id, candidate_id, started_at, created_at) VALUES (4, 2, 's4', 'c4')",
                            "SELECT s.session_number, s.role_id, c.total_sessions_count, c.latest_session_id "
                            "FROM sessions s JOIN candidates c ON c.id = s.candidate_id WHERE s.id = 4",
                            Rows{{"2", "1", "2", "4"}}},
        BehindTheBackChange{"RoundDeleted", "DELETE FROM sessions WHERE id = 1", kRounds,
                            Rows{{"2", "1", "1", "1", "in_progress"}, {"3", "2", "1", "1", "in_progress"}}},
        BehindTheBackChange{"RoundCompleted", "UPDATE sessions SET completed_at = 'd2' WHERE id = 2",
                            "SELECT s.status, c.session_history_json ->> '$[1].status' FROM sessions s, candidates c "
                            "WHERE s.id = 2 AND c.id = 1",
                            Rows{{"completed", "completed"}}},
        BehindTheBackChange{"RoundStatusTyped", "UPDATE sessions SET status = 'done' WHERE id = 3",
                            "SELECT status FROM sessions WHERE id = 3", Rows{{"in_progress"}}},
        BehindTheBackChange{
            "RoundArchived", "UPDATE sessions SET archived_at = 'a2' WHERE id = 2",
            "SELECT s.status, c.total_sessions_count, c.latest_session_id FROM sessions s, candidates c "
            "WHERE s.id = 2 AND c.id = 1",
            Rows{{"archived", "1", "1"}}},
        BehindTheBackChange{"RoundRenumbered", "UPDATE sessions SET session_number = 40 WHERE id = 2",
                            "SELECT session_number FROM sessions WHERE id = 2", Rows{{"2"}}},
        BehindTheBackChange{"RoundLostItsRole", "UPDATE sessions SET role_id = 0 WHERE id = 3",
                            "SELECT role_id FROM sessions WHERE id = 3", Rows{{"1"}}},
        BehindTheBackChange{"RoundMovedToAnotherCandidate", "UPDATE sessions SET candidate_id = 2 WHERE id = 1",
                            kRounds,
                            Rows{{"1", "2", "1", "1", "completed"},
                                 {"2", "1", "1", "1", "in_progress"},
                                 {"3", "2", "2", "1", "in_progress"}}},
        // The displaced row goes without a delete trigger.
        BehindTheBackChange{"RoundReplacedByAnotherCandidates",
                            "INSERT OR REPLACE INTO sessions (id, candidate_id, started_at, created_at) "
                            "VALUES (1, 2, 's9', 'c9')",
                            kSummaries, Rows{{"1", "1", "2"}, {"2", "2", "3"}}},
        BehindTheBackChange{"RoundOfACandidateIdInText",
                            "INSERT INTO sessions (id, candidate_id, role_id, session_number, started_at, created_at) "
                            "VALUES (5, 'x', 1, 7, 's5', 'c5')",
                            "SELECT session_number FROM sessions WHERE id = 5", Rows{{"1"}}},
        BehindTheBackChange{"SummaryTampered",
                            "UPDATE candidates SET total_sessions_count = 9, latest_session_id = 1, "
                            "session_history_json = '[]' WHERE id = 1",
                            "SELECT total_sessions_count, latest_session_id, json_array_length(session_history_json) "
                            "FROM candidates WHERE id = 1",
                            Rows{{"2", "2", "2"}}},
        BehindTheBackChange{"CandidateInsertedWithASummary",
                            "INSERT INTO candidates (id, role_id, name, total_sessions_count, latest_session_id, "
                            "status) VALUES (3, 1, 'Cy', 4, 1, 'Maybe')",
                            "SELECT total_sessions_count, latest_session_id, status FROM candidates WHERE id = 3",
                            Rows{{"0", "NULL", "active"}}},
        BehindTheBackChange{"CandidateGivenAnotherId", "UPDATE candidates SET id = 7 WHERE id = 2", kSummaries,
                            Rows{{"1", "2", "2"}, {"7", "0", "NULL"}}},
        BehindTheBackChange{"CandidateStatusAndStageTyped",
                            "UPDATE candidates SET status = ' Archived ', pipeline_stage = 'deleted' WHERE id = 2",
                            "SELECT status, is_archived FROM candidates WHERE id = 2", Rows{{"active", "1"}}},
        BehindTheBackChange{"RoleBankAndStampCleared", "UPDATE roles SET recruiter_bank_json = '[]', updated_at = ' '",
                            "SELECT recruiter_bank_json, updated_at FROM roles",
                            Rows{{R"(["q"])", "2024-01-01 00:00:00"}}},
        BehindTheBackChange{"RoleInserted",
                            "INSERT INTO roles (id, title, seniority, jd_text, question_bank_json, created_at, "
                            "updated_at) VALUES (2, 'Dev', 'mid', 'jd', '[\"d\"]', '2024-03-01 00:00:00', '')",
                            "SELECT interviewer_bank_json, updated_at FROM roles WHERE id = 2",
                            Rows{{R"(["d"])", "2024-03-01 00:00:00"}}}),
    [](const ::testing::TestParamInfo<BehindTheBackChange>& info) { return std::string(info.param.name); });

// A program dropped the triggers of one table and changed rows there that
// no mark names.
TEST_F(DerivedValuesTest, RowsChangedWhileTheirTriggersWereGoneAreDerivedToo) {
  drop_triggers(file(), "sessions");
  change_behind_the_back(file(), "UPDATE sessions SET session_number = 9, status = 'done' WHERE id = 2");
  db::Connection c = start_quietly();
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(rows(c, "SELECT session_number, status FROM sessions WHERE id = 2"), (Rows{{"2", "in_progress"}}));
}

// Killed once it has rewritten a candidate, while it rewrites the rounds: the
// next start still finds both marked.
TEST_F(DerivedValuesTest, AStartKilledWhileDerivingLeavesTheWorkToTheNext) {
  // The trigger is created last, or the batch's own UPDATE of session_number would fire it. During
  // the start, putting round 2 back from 9 to 2 is the update that sets it off.
  change_behind_the_back(file(),
                         "UPDATE candidates SET status = 'gone' WHERE id = 1; "
                         "UPDATE sessions SET session_number = 9 WHERE id = 2; "
                         "CREATE TRIGGER kill_here AFTER UPDATE OF session_number ON sessions "
                         "BEGIN SELECT end_process(); END;");
  // The block runs in a child process, so the sudden end does not touch this one, and the
  // half-finished work reaches the parent through the file. Exit code 9 shows that the trigger was
  // reached and the start did not simply finish.
  EXPECT_EXIT(
      {
        testing_support::arm_end_process();
        (void)start();
      },
      ::testing::ExitedWithCode(9), "");
  change_behind_the_back(file(), "DROP TRIGGER kill_here");
  db::Connection c = start_quietly();
  EXPECT_EQ(rows(c,
                 "SELECT c.status, s.session_number FROM candidates c, sessions s "
                 "WHERE c.id = 1 AND s.id = 2"),
            (Rows{{"active", "2"}}));
}

// SQLite raises schema_version with each change to a table, index or trigger, so an equal number
// also rules out a trigger dropped and created again with the same text.
TEST_F(DerivedValuesTest, AStartOfAnUnchangedFileRewritesNoDefinition) {
  std::string before;
  {
    db::Connection c = testing_support::open_file(file());
    before = scalar(c, "PRAGMA schema_version");
  }
  db::Connection c = start_quietly();
  EXPECT_EQ(scalar(c, "PRAGMA schema_version"), before);
}

}  // namespace

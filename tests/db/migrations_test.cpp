/*
 * Builds database files in older layouts with plain SQL, starts on them and checks the tables,
 * columns and values that come out. The first tests cover the users table, including a rebuild
 * that fails and one left half done; later ones follow roles, candidates and sessions to their
 * current columns. Two parameterised groups check a start that must refuse a file without changing
 * it and a start killed midway. Inner blocks close one connection before the next start opens the
 * file. The last test calls db::has_column directly.
 */
#include "db/migrations.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>

#include "support/database.h"
#include "support/sql_process_end.h"

namespace {

using testing_support::DatabaseFixture;
using testing_support::dump;
using testing_support::open_file;
using testing_support::rows;
using testing_support::scalar;
using Rows = std::vector<std::vector<std::string>>;

// Tables as an early version wrote them: a single-user users table, roles
// without the company and lifecycle columns, candidates without the pipeline,
// sessions with a focus column and without the later round columns.
constexpr const char* kEarlySchema = R"SQL(
CREATE TABLE roles (
  id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT NOT NULL, seniority TEXT NOT NULL, jd_text TEXT NOT NULL,
  question_bank_json TEXT NOT NULL DEFAULT '[]', created_at TEXT NOT NULL DEFAULT (datetime('now')));
CREATE TABLE candidates (
  id INTEGER PRIMARY KEY AUTOINCREMENT, role_id INTEGER NOT NULL, name TEXT NOT NULL, email TEXT NOT NULL DEFAULT '',
  resume_text TEXT NOT NULL DEFAULT '', resume_analysis_json TEXT NOT NULL DEFAULT '',
  status TEXT NOT NULL DEFAULT 'active', created_at TEXT NOT NULL DEFAULT (datetime('now')),
  FOREIGN KEY (role_id) REFERENCES roles(id) ON DELETE CASCADE);
CREATE TABLE sessions (
  id INTEGER PRIMARY KEY AUTOINCREMENT, candidate_id INTEGER NOT NULL, transcript_json TEXT NOT NULL DEFAULT '[]',
  report_json TEXT NOT NULL DEFAULT '', question_bank_snapshot_json TEXT NOT NULL DEFAULT '[]',
  session_focus TEXT NOT NULL DEFAULT '', completed_at TEXT NOT NULL DEFAULT '',
  created_at TEXT NOT NULL DEFAULT (datetime('now')),
  FOREIGN KEY (candidate_id) REFERENCES candidates(id) ON DELETE CASCADE);
CREATE TABLE users (
  id INTEGER PRIMARY KEY CHECK (id = 1), name TEXT NOT NULL, email TEXT NOT NULL DEFAULT '', role TEXT NOT NULL,
  created_at TEXT NOT NULL DEFAULT (datetime('now')), updated_at TEXT NOT NULL DEFAULT (datetime('now')));
)SQL";

class MigrationTest : public ::testing::Test, public DatabaseFixture {
 protected:
  // For starts that have to succeed: an error is thrown, and GoogleTest reports it as a failed
  // test. Tests that expect a refusal call start() and compare the error text.
  db::Connection start_or_fail() {
    Result<db::Connection> connection = start_quietly();
    if (!connection) throw std::runtime_error(connection.error());
    return std::move(*connection);
  }
};

TEST_F(MigrationTest, TheSingleUserTableBecomesATeamTable) {
  write_legacy_file(std::string(kEarlySchema) +
                    "INSERT INTO users (id, name, email, role, created_at, updated_at) "
                    "VALUES (1, 'Ada', 'ada@example.com', 'admin', '2024-01-02 03:04:05', '2024-02-03 04:05:06');");
  db::Connection c = start_or_fail();
  EXPECT_EQ(scalar(c, "SELECT sql FROM sqlite_master WHERE name = 'users'").find("CHECK"), std::string::npos);
  // created_by has no source in the old table and becomes NULL. The old times show that they were
  // copied with the row and not replaced by the new table's defaults.
  EXPECT_EQ(rows(c, "SELECT id, name, email, role, created_by, created_at, updated_at FROM users"),
            (Rows{{"1", "Ada", "ada@example.com", "admin", "NULL", "2024-01-02 03:04:05", "2024-02-03 04:05:06"}}));
  EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'users_singleton_legacy'"), "0");
  EXPECT_EQ(scalar(c, "SELECT value FROM app_settings WHERE key = 'current_user_id'"), "1");
  // The new row gets an id other than 1, which the old check would have refused.
  ASSERT_TRUE(c.execute("INSERT INTO users (name, role) VALUES ('Bo', 'recruiter')"));
}

// The same rule spelled CHECK(id=1) is not taken for the old definition, so the table keeps its
// single-user limit. It still gains created_by, so adding that column does not depend on the
// rebuild.
TEST_F(MigrationTest, TheCheckWrittenWithoutBlanksIsNotRebuilt) {
  write_legacy_file(R"SQL(
CREATE TABLE users (id INTEGER PRIMARY KEY CHECK(id=1), name TEXT NOT NULL, email TEXT NOT NULL DEFAULT '',
  role TEXT NOT NULL, created_at TEXT NOT NULL DEFAULT '', updated_at TEXT NOT NULL DEFAULT '');
)SQL");
  db::Connection c = start_or_fail();
  EXPECT_NE(scalar(c, "SELECT sql FROM sqlite_master WHERE name = 'users'").find("CHECK(id=1)"), std::string::npos);
  EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM pragma_table_info('users') WHERE name = 'created_by'"), "1");
}

TEST_F(MigrationTest, AFailureInsideTheUsersRebuildLosesNothing) {
  // A row the new table cannot take makes the copy fail half-way through the rebuild.
  write_legacy_file(R"SQL(
CREATE TABLE users (id INTEGER PRIMARY KEY CHECK (id = 1), name TEXT, email TEXT NOT NULL DEFAULT '',
  role TEXT NOT NULL, created_at TEXT NOT NULL DEFAULT '', updated_at TEXT NOT NULL DEFAULT '');
INSERT INTO users (id, name, role) VALUES (1, NULL, 'admin');
)SQL");
  Result<db::Connection> failed = start();
  ASSERT_FALSE(failed);
  // The start of the text names the step, the rest is SQLite's own message. The old column allowed
  // the NULL name, the new one does not.
  EXPECT_EQ(failed.error(), "Failed to migrate team users: NOT NULL constraint failed: users.name");
  {
    db::Connection c = open_file(file());
    // Opened without a start, the file shows its old state: the old definition under its own name,
    // no users_singleton_legacy, and the row still there. That takes a rebuild whose steps are
    // undone together when one of them fails.
    EXPECT_NE(scalar(c, "SELECT sql FROM sqlite_master WHERE name = 'users'").find("CHECK (id = 1)"),
              std::string::npos);
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'users_singleton_legacy'"), "0");
    EXPECT_EQ(rows(c, "SELECT id, role FROM users"), (Rows{{"1", "admin"}}));
    ASSERT_TRUE(c.execute("UPDATE users SET name = 'Ada'"));
  }
  db::Connection c = start_or_fail();
  EXPECT_EQ(rows(c, "SELECT id, name, role FROM users"), (Rows{{"1", "Ada", "admin"}}));
}

TEST_F(MigrationTest, ARebuildInterruptedByAnEarlierVersionIsCompleted) {
  // An earlier version crashed after copying one of the two rows.
  write_legacy_file(R"SQL(
CREATE TABLE users_singleton_legacy (id INTEGER PRIMARY KEY, name TEXT NOT NULL, email TEXT NOT NULL DEFAULT '',
  role TEXT NOT NULL, created_at TEXT NOT NULL DEFAULT '', updated_at TEXT NOT NULL DEFAULT '');
INSERT INTO users_singleton_legacy (id, name, role) VALUES (1, 'Ada', 'admin'), (2, 'Bo', 'interviewer');
CREATE TABLE users (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, email TEXT NOT NULL DEFAULT '',
  role TEXT NOT NULL, created_by INTEGER, created_at TEXT NOT NULL DEFAULT (datetime('now')),
  updated_at TEXT NOT NULL DEFAULT (datetime('now')));
INSERT INTO users (id, name, role) VALUES (1, 'Ada', 'admin');
)SQL");
  // The new users table already exists without the check, so the leftover table is the sign of
  // unfinished work. Ada is in both tables and must not clash on id 1 or appear twice; Bo, with id
  // 2, is the row still to be copied.
  db::Connection c = start_or_fail();
  EXPECT_EQ(rows(c, "SELECT id, name, role FROM users ORDER BY id"),
            (Rows{{"1", "Ada", "admin"}, {"2", "Bo", "interviewer"}}));
  EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'users_singleton_legacy'"), "0");
}

TEST_F(MigrationTest, TheActiveUserIsChosenOnlyWhenMissing) {
  write_legacy_file(R"SQL(
CREATE TABLE users (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, email TEXT NOT NULL DEFAULT '',
  role TEXT NOT NULL, created_by INTEGER, created_at TEXT NOT NULL DEFAULT '', updated_at TEXT NOT NULL DEFAULT '');
INSERT INTO users (id, name, role) VALUES (7, 'Cy', 'admin'), (4, 'Di', 'recruiter');
)SQL");
  {
    db::Connection c = start_or_fail();
    // Of ids 7 and 4 the lower one is chosen, although the user with id 7 is the admin and was
    // inserted first.
    EXPECT_EQ(scalar(c, "SELECT value FROM app_settings WHERE key = 'current_user_id'"), "4");
    // No user has id 99. The start goes by whether the setting is there, not by whether its user
    // exists, and so leaves it alone.
    ASSERT_TRUE(c.execute("UPDATE app_settings SET value = '99' WHERE key = 'current_user_id'"));
    // Permissions are treated the other way from the setting above: these extra grants are taken
    // back by the next start, which returns to 34 out of 56.
    ASSERT_TRUE(c.execute("UPDATE role_permissions SET allowed = 1 WHERE user_role = 'interviewer'"));
  }
  db::Connection c = start_or_fail();
  EXPECT_EQ(scalar(c, "SELECT value FROM app_settings WHERE key = 'current_user_id'"), "99");
  EXPECT_EQ(scalar(c, "SELECT COUNT(*) || '/' || SUM(allowed) FROM role_permissions"), "56/34");
  // The same total could hide a grant moved from one action to another, so the interviewer's four
  // are listed by name.
  EXPECT_EQ(rows(c, "SELECT action FROM role_permissions WHERE user_role = 'interviewer' AND allowed = 1 "
                    "ORDER BY action"),
            (Rows{{"score_candidate"}, {"start_interview"}, {"view_candidates"}, {"view_reports"}}));
}

TEST_F(MigrationTest, AnEarlyFileMigratesToTheCurrentLayout) {
  // Candidate 1 has a finished round among open ones and becomes completed, candidate 2 has one
  // open round and becomes in_progress, and candidate 3 has none and becomes not_started. The
  // status Hired is kept, while 'archived' turns into active. The gaps between session ids 5, 9
  // and 12 make sure that an id cannot pass for a round number.
  write_legacy_file(std::string(kEarlySchema) + R"SQL(
INSERT INTO roles (id, title, seniority, jd_text, question_bank_json, created_at)
  VALUES (1, 'QA', 'mid', 'jd', '[{"id":"q1"}]', '2024-05-01 10:00:00');
INSERT INTO candidates (id, role_id, name, status, created_at) VALUES
  (1, 1, 'Done', 'Hired', '2024-05-02 00:00:00'),
  (2, 1, 'Open', 'archived', '2024-05-03 00:00:00'),
  (3, 1, 'Fresh', '', '2024-05-04 00:00:00');
INSERT INTO sessions (id, candidate_id, session_focus, completed_at, created_at) VALUES
  (5, 1, 'sql', '2024-06-01 09:00:00', '2024-06-01 08:00:00'),
  (9, 1, 'design', '', '2024-06-02 08:00:00'),
  (12, 1, '', '', '2024-06-03 08:00:00'),
  (13, 2, '', '', '2024-06-04 08:00:00');
)SQL");
  db::Connection c = start_or_fail();

  // Roles gain their columns; the banks copy the general bank; updated_at takes created_at.
  EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM pragma_table_info('roles')"), "27");
  // The three bank columns begin as copies of question_bank_json, and updated_at falls back to
  // created_at because the old table has no such time.
  EXPECT_EQ(rows(c, "SELECT question_bank_cache_json, recruiter_bank_json, interviewer_bank_json, updated_at, status "
                    "FROM roles"),
            (Rows{{R"([{"id":"q1"}])", R"([{"id":"q1"}])", R"([{"id":"q1"}])", "2024-05-01 10:00:00", "active"}}));

  // Candidates: statuses normalised, stages derived from the sessions once.
  EXPECT_EQ(rows(c, "SELECT id, status, pipeline_stage, status_changed_at FROM candidates ORDER BY id"),
            (Rows{{"1", "Hired", "completed", "2024-05-02 00:00:00"},
                  {"2", "active", "in_progress", "2024-05-03 00:00:00"},
                  {"3", "active", "not_started", "2024-05-04 00:00:00"}}));

  // Sessions: the focus column is gone; rounds, roles, start times and statuses are derived.
  EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM pragma_table_info('sessions') WHERE name = 'session_focus'"), "0");
  // Numbers count up by id within a candidate: 5, 9 and 12 become 1, 2 and 3, and session 13
  // begins again at 1 for candidate 2. role_id comes from the candidate, started_at from
  // created_at, and its completion time makes session 5 completed.
  EXPECT_EQ(rows(c, "SELECT id, session_number, role_id, started_at, status FROM sessions ORDER BY id"),
            (Rows{{"5", "1", "1", "2024-06-01 08:00:00", "completed"},
                  {"9", "2", "1", "2024-06-02 08:00:00", "in_progress"},
                  {"12", "3", "1", "2024-06-03 08:00:00", "in_progress"},
                  {"13", "1", "1", "2024-06-04 08:00:00", "in_progress"}}));
  // The latest round is the one with the highest id, 12 for candidate 1; without a round it is
  // NULL, not 0.
  EXPECT_EQ(rows(c, "SELECT total_sessions_count, latest_session_id FROM candidates ORDER BY id"),
            (Rows{{"3", "12"}, {"1", "13"}, {"0", "NULL"}}));
}

TEST_F(MigrationTest, EveryStartRewritesTheDerivedValuesButDerivesStagesOnlyOnce) {
  write_legacy_file(std::string(kEarlySchema) + R"SQL(
INSERT INTO roles (id, title, seniority, jd_text, question_bank_json) VALUES (1, 'QA', 'mid', 'jd', '["q"]');
INSERT INTO candidates (id, role_id, name) VALUES (1, 1, 'Ann');
INSERT INTO sessions (id, candidate_id, created_at) VALUES (5, 1, 'a'), (9, 1, 'b'), (12, 1, 'c');
)SQL");
  {
    db::Connection c = start_or_fail();
    // Deleting round 9 leaves a gap in the numbers, 40 is a number no count would give, and the
    // blanks in updated_at have to be treated as no time.
    ASSERT_TRUE(c.execute_batch(R"SQL(
DELETE FROM sessions WHERE id = 9;
UPDATE sessions SET completed_at = '2024-07-01 00:00:00' WHERE id = 5;
UPDATE sessions SET archived_at = '2024-07-02 00:00:00', session_number = 40 WHERE id = 12;
UPDATE roles SET recruiter_bank_json = '[]', updated_at = '  ';
UPDATE candidates SET pipeline_stage = 'deleted', status = ' Rejected ', is_archived = 0;
)SQL"));
  }
  db::Connection c = start_or_fail();
  // With 9 gone, 5 and 12 close up to numbers 1 and 2, so an archived round still takes a number.
  EXPECT_EQ(rows(c, "SELECT id, session_number, status FROM sessions ORDER BY id"),
            (Rows{{"5", "1", "completed"}, {"12", "2", "archived"}}));
  EXPECT_EQ(rows(c, "SELECT recruiter_bank_json, updated_at = created_at FROM roles"), (Rows{{R"(["q"])", "1"}}));
  // The typed stage stays, though the completed round 5 would give 'completed': a stage is derived
  // once and then left alone. The status keeps its blanks too, while is_archived goes from 0 to 1
  // to match the stage 'deleted'.
  EXPECT_EQ(rows(c, "SELECT pipeline_stage, status, is_archived FROM candidates"),
            (Rows{{"deleted", " Rejected ", "1"}}));
  // The archived round leaves the history.
  EXPECT_EQ(rows(c, "SELECT total_sessions_count, latest_session_id FROM candidates"), (Rows{{"1", "5"}}));
}

TEST_F(MigrationTest, StagesAreDerivedEvenWhenSessionsLackTheirCompletionColumn) {
  // These sessions arrive without completed_at, so the stages cannot be read from that column as
  // it stands in the file. Ann's round counts as open and gives in_progress; Bo has no round and
  // gets not_started.
  write_legacy_file(R"SQL(
CREATE TABLE candidates (id INTEGER PRIMARY KEY AUTOINCREMENT, role_id INTEGER NOT NULL, name TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'active', created_at TEXT NOT NULL DEFAULT '');
CREATE TABLE sessions (id INTEGER PRIMARY KEY AUTOINCREMENT, candidate_id INTEGER NOT NULL,
  created_at TEXT NOT NULL DEFAULT '');
INSERT INTO candidates (id, role_id, name) VALUES (1, 1, 'Ann'), (2, 1, 'Bo');
INSERT INTO sessions (candidate_id) VALUES (1);
)SQL");
  db::Connection c = start_or_fail();
  EXPECT_EQ(rows(c, "SELECT pipeline_stage FROM candidates ORDER BY id"), (Rows{{"in_progress"}, {"not_started"}}));
}

struct LegacyRefusal {
  // Runs before the shared CREATE TABLE IF NOT EXISTS statements, so this table wins and the
  // complete one of the same name is skipped.
  const char* schema;
  const char* message;
};

class LegacyRefusalTest : public MigrationTest, public ::testing::WithParamInterface<LegacyRefusal> {};

// The shared rows are bait: a start that went ahead would rebuild the single-user table and take
// back the delete_roles grant, and both would change the dump. The refusal therefore has to come
// before the first write.
TEST_P(LegacyRefusalTest, RefusesBeforeWritingAnything) {
  // Every other table exists already, so nothing at all is left to create.
  write_legacy_file(std::string(GetParam().schema) + R"SQL(
CREATE TABLE IF NOT EXISTS roles (id INTEGER PRIMARY KEY, title TEXT NOT NULL, seniority TEXT NOT NULL, jd_text TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS candidates (id INTEGER PRIMARY KEY, role_id INTEGER NOT NULL, name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS sessions (id INTEGER PRIMARY KEY, candidate_id INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS interview_scores (id INTEGER PRIMARY KEY, session_id INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS idx_interview_scores_session ON interview_scores(session_id);
CREATE TABLE IF NOT EXISTS users (id INTEGER PRIMARY KEY CHECK (id = 1), name TEXT NOT NULL, email TEXT, role TEXT NOT NULL, created_at TEXT, updated_at TEXT);
CREATE TABLE IF NOT EXISTS app_settings (key TEXT PRIMARY KEY, value TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS role_permissions (user_role TEXT NOT NULL, action TEXT NOT NULL, allowed INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (user_role, action));
CREATE TABLE IF NOT EXISTS audit_logs (id INTEGER PRIMARY KEY, action TEXT NOT NULL);
INSERT INTO users (id, name, role) VALUES (1, 'Ada', 'admin');
INSERT INTO role_permissions VALUES ('interviewer', 'delete_roles', 1);
)SQL");
  std::vector<std::vector<std::string>> before;
  {
    db::Connection c = open_file(file());
    before = dump(c);
  }
  Result<db::Connection> refused = start();
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), GetParam().message);
  db::Connection c = open_file(file());
  EXPECT_EQ(dump(c), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LegacyRefusalTest,
    ::testing::Values(
        LegacyRefusal{"CREATE TABLE candidates (id INTEGER PRIMARY KEY, name TEXT NOT NULL);",
                      "Legacy candidates table missing role_id. Delete quorel.db or migrate manually."},
        LegacyRefusal{"CREATE TABLE sessions (id INTEGER PRIMARY KEY, transcript_json TEXT);",
                      "Legacy sessions table missing candidate_id. Delete quorel.db or migrate manually."}));

// A first start killed at the first row it updates in table, that is right
// after adding a column whose values are derived once.
struct KilledFirstStart {
  const char* name;
  const char* fixture;
  const char* table;
  const char* check;
  Rows expected;
};

class KilledFirstStartTest : public MigrationTest, public ::testing::WithParamInterface<KilledFirstStart> {};

// A column that exists does not prove that its values were filled in, as the process ends between
// the two. If the next start went by the column alone, rows would be left with its default.
TEST_P(KilledFirstStartTest, TheNextStartStillDerivesTheNewColumn) {
  const KilledFirstStart& step = GetParam();
  // SQLite fires the trigger once per updated row, so the process ends at the first one, before a
  // second row is reached.
  write_legacy_file(std::string(step.fixture) + "CREATE TRIGGER kill_here AFTER UPDATE ON " + step.table +
                    " BEGIN SELECT end_process(); END;");
  // end_process is armed in the child alone. The parent sees exit code 9 and the file as the child
  // left it.
  EXPECT_EXIT(
      {
        testing_support::arm_end_process();
        (void)start();
      },
      ::testing::ExitedWithCode(9), "");
  {
    db::Connection c = open_file(file());
    ASSERT_TRUE(c.execute_batch("DROP TRIGGER kill_here"));
  }
  db::Connection c = start_or_fail();
  EXPECT_EQ(rows(c, step.check), step.expected);
}

// The role's cache takes the bank ["q"]. Ann's completion time gives completed and Bo's lack of
// rounds not_started, with status_changed_at taken from created_at. question_mode takes the
// interviewer_type of its own row, so the two sessions must end with different values.
INSTANTIATE_TEST_SUITE_P(
    Table, KilledFirstStartTest,
    ::testing::Values(
        KilledFirstStart{"RoleQuestionCache",
                         "CREATE TABLE roles (id INTEGER PRIMARY KEY, title TEXT NOT NULL, seniority TEXT NOT NULL, "
                         "jd_text TEXT NOT NULL, question_bank_json TEXT NOT NULL DEFAULT '[]', created_at TEXT NOT NULL);"
                         "INSERT INTO roles VALUES (1, 'QA', 'mid', 'jd', '[\"q\"]', '2024-05-01 10:00:00');",
                         "roles", "SELECT question_bank_cache_json FROM roles", Rows{{R"(["q"])"}}},
        KilledFirstStart{"PipelineStages",
                         "CREATE TABLE candidates (id INTEGER PRIMARY KEY, role_id INTEGER NOT NULL, name TEXT NOT NULL, "
                         "status TEXT NOT NULL DEFAULT 'active', created_at TEXT NOT NULL DEFAULT '');"
                         "CREATE TABLE sessions (id INTEGER PRIMARY KEY, candidate_id INTEGER NOT NULL, "
                         "completed_at TEXT NOT NULL DEFAULT '', created_at TEXT NOT NULL DEFAULT '');"
                         "INSERT INTO candidates VALUES (1, 1, 'Ann', 'active', '2024-05-02 00:00:00'),"
                         " (2, 1, 'Bo', 'active', '2024-05-03 00:00:00');"
                         "INSERT INTO sessions VALUES (1, 1, '2024-06-01 09:00:00', '');",
                         "candidates", "SELECT pipeline_stage, status_changed_at FROM candidates ORDER BY id",
                         Rows{{"completed", "2024-05-02 00:00:00"}, {"not_started", "2024-05-03 00:00:00"}}},
        KilledFirstStart{"SessionQuestionModes",
                         "CREATE TABLE candidates (id INTEGER PRIMARY KEY, role_id INTEGER NOT NULL, name TEXT NOT NULL, "
                         "status TEXT NOT NULL DEFAULT 'active', created_at TEXT NOT NULL DEFAULT '');"
                         "INSERT INTO candidates (id, role_id, name) VALUES (1, 1, 'Ann');"
                         "CREATE TABLE sessions (id INTEGER PRIMARY KEY, candidate_id INTEGER NOT NULL, "
                         "interviewer_type TEXT NOT NULL DEFAULT 'interviewer', created_at TEXT NOT NULL DEFAULT '');"
                         "INSERT INTO sessions VALUES (1, 1, 'hiring_manager', ''), (2, 1, 'recruiter', '');",
                         "sessions", "SELECT question_mode FROM sessions ORDER BY id",
                         Rows{{"hiring_manager"}, {"recruiter"}}}),
    [](const ::testing::TestParamInfo<KilledFirstStart>& info) { return std::string(info.param.name); });

TEST(HasColumnTest, AnswersFalseForMissingTablesColumnsAndOtherCase) {
  // Declared before the connection and so destroyed after it: the file is closed by the time the
  // directory goes.
  testing_support::TempDir dir;
  db::Connection c = open_file(dir.path() / "x.db");
  ASSERT_TRUE(c.execute_batch("CREATE TABLE t (id INTEGER, Name TEXT);"));
  EXPECT_TRUE(db::has_column(c, "t", "Name"));
  // SQLite itself ignores case in column names; this lookup does not, nor does it trim the
  // trailing blank below.
  EXPECT_FALSE(db::has_column(c, "t", "name"));
  EXPECT_FALSE(db::has_column(c, "t", "Name "));
  // For a table that does not exist the answer is false, not an error.
  EXPECT_FALSE(db::has_column(c, "missing", "id"));
  // The table argument is treated as a name, not as SQL to run; the last check finds the table
  // still there.
  EXPECT_FALSE(db::has_column(c, "t; DROP TABLE t", "id"));
  EXPECT_TRUE(db::has_column(c, "t", "id"));
}

}  // namespace

/*
 * Runs whole starts against files on disk and checks what they leave: permissions, tables, seeded
 * rows, printed lines and error texts. A test prepares the path first, for instance with an older
 * file, a file locked by a child process or a plain file where the directory belongs, then starts
 * and queries the connection it gets. Two tests go through app::run_startup_hook instead, where
 * the test plays the main thread and has to run the next queued call itself.
 */
#include "db/init_db.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "app/managed_state.h"
#include "app/startup_hook.h"
#include "db/db_state.h"
#include "ipc/command_table.h"
#include "ipc/dispatcher.h"
#include "support/captured_output.h"
#include "support/database.h"
#include "support/eventually.h"
#include "support/main_thread_queue.h"

namespace {

using testing_support::DatabaseFixture;
using testing_support::rows;
using testing_support::scalar;

class InitDbTest : public ::testing::Test, public DatabaseFixture {};

TEST_F(InitDbTest, FirstStartCreatesAPrivateDirectoryAndTheWholeSchema) {
  testing_support::CapturedOutput captured(stdout);
  Result<db::Connection> connection = start();
  const std::string printed = captured.text();
  ASSERT_TRUE(connection) << connection.error();
  EXPECT_EQ(printed, "DB: Opening " + file().string() + "\nDB: schema ready (roles, candidates, sessions)\n");

  struct stat info {};
  ASSERT_EQ(stat(file().parent_path().c_str(), &info), 0);
  // The mask drops the file type bits from st_mode. What is left, 0700 here and 0600 for the file,
  // gives access to the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(file().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  EXPECT_EQ(rows(*connection, "SELECT name FROM sqlite_master WHERE type = 'table' AND name != 'sqlite_sequence' "
                              "ORDER BY name"),
            (std::vector<std::vector<std::string>>{{"app_settings"}, {"audit_logs"}, {"candidates"},
                                                   {"interview_scores"}, {"role_permissions"}, {"roles"},
                                                   {"sessions"}, {"users"}}));
  EXPECT_EQ(scalar(*connection, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_interview_scores_session'"), "1");
  EXPECT_EQ(scalar(*connection, "SELECT COUNT(*) FROM pragma_table_info('roles')"), "27");
  EXPECT_EQ(scalar(*connection, "SELECT COUNT(*) FROM pragma_table_info('candidates')"), "24");
  EXPECT_EQ(rows(*connection, "SELECT cid, name, dflt_value FROM pragma_table_info('sessions') WHERE cid >= 27"),
            (std::vector<std::vector<std::string>>{{"27", "created_at", "datetime('now')"},
                                                   {"28", "suggestion_language", "'en'"},
                                                   {"29", "planned_duration_minutes", "0"}}));
  // 56 rows, and as allowed is 0 or 1 its sum counts the 34 that are granted.
  EXPECT_EQ(scalar(*connection, "SELECT COUNT(*) || '/' || SUM(allowed) FROM role_permissions"), "56/34");
  EXPECT_EQ(scalar(*connection, "SELECT COUNT(*) FROM app_settings"), "0");
  // SQLite keeps this setting per connection and leaves it off by default; the cascades and the
  // refusal of unknown roles depend on the start turning it on.
  EXPECT_EQ(scalar(*connection, "PRAGMA foreign_keys"), "1");
}

TEST_F(InitDbTest, AFolderAndFileLeftOpenByAnEarlierVersionAreTightened) {
  write_legacy_file("CREATE TABLE kept (v TEXT); INSERT INTO kept VALUES ('x');");
  ASSERT_EQ(chmod(file().parent_path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(file().c_str(), 0644), 0);
  Result<db::Connection> connection = start_quietly();
  ASSERT_TRUE(connection) << connection.error();

  struct stat info {};
  ASSERT_EQ(stat(file().parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(file().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // The row is still there, so the file was tightened in place and not replaced.
  EXPECT_EQ(scalar(*connection, "SELECT v FROM kept"), "x");
}

TEST_F(InitDbTest, ASecondStartChangesNoDefinition) {
  std::vector<std::vector<std::string>> first;
  {
    Result<db::Connection> connection = start();
    ASSERT_TRUE(connection) << connection.error();
    // Takes the stored SQL text as well as the names, so a redefined table or trigger shows up.
    // Ordering by name makes the two lists comparable.
    first = rows(*connection, "SELECT type, name, sql FROM sqlite_master ORDER BY name");
  }
  Result<db::Connection> again = start();
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(rows(*again, "SELECT type, name, sql FROM sqlite_master ORDER BY name"), first);
}

// An instance killed inside a write can keep the file's lock for a while
// before it ends: a child holds the lock with a change it never commits,
// longer than a statement's usual wait for a lock, and then ends as a killed
// process does. The start waits for it and rolls the change back.
TEST_F(InitDbTest, AStartWaitsForAKilledInstanceThatHasNotEndedYet) {
  write_legacy_file("CREATE TABLE kept (v TEXT); INSERT INTO kept VALUES ('before');");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  // The child opens a connection of its own, since SQLite connections must not be carried across a
  // fork.
  const pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    Result<db::Connection> held = db::Connection::open(file());
    // BEGIN EXCLUSIVE takes the lock at once. If the open or the batch fails, the child reports
    // '0' and the parent stops at its assertion.
    const bool locked = held && held->execute_batch("BEGIN EXCLUSIVE; UPDATE kept SET v = 'half done';");
    (void)!write(ready[1], locked ? "1" : "0", 1);
    std::this_thread::sleep_for(std::chrono::seconds(7));  // the usual wait is 5 s
    // _exit skips destructors, so the child neither closes the connection nor rolls the change
    // back, and it never goes on into the rest of the test.
    _exit(9);
  }
  // With the parent's writing end closed, a child that dies before reporting gives an end of file,
  // and read returns 0 instead of blocking for good.
  close(ready[1]);
  char locked = '0';
  ASSERT_EQ(read(ready[0], &locked, 1), 1);
  close(ready[0]);
  ASSERT_EQ(locked, '1');

  Result<db::Connection> connection = start_quietly();
  int status = 0;
  // Reaped before the assertions, so a failed start does not leave the child behind.
  waitpid(holder, &status, 0);
  ASSERT_TRUE(connection) << connection.error();
  EXPECT_EQ(scalar(*connection, "SELECT v FROM kept"), "before");
}

TEST_F(InitDbTest, AFileWhereTheDirectoryShouldBeStopsStartUp) {
  std::filesystem::create_directories(dir.path());
  dir.write("data", "not a directory");
  Result<db::Connection> connection = start();
  ASSERT_FALSE(connection);
  EXPECT_EQ(connection.error(), "Failed to create app data dir: Not a directory");

  // The main thread places the window while the database opens.
  app::register_managed_state(app.states());
  app.fake_windows().add("main");
  testing_support::MainThreadQueue main_thread;
  runtime::TaskPool tasks;
  ipc::Dispatcher dispatcher(ipc::command_table(), app, tasks);
  // The block runs in a child process. Waiting on the queue keeps that child alive while the
  // failed opening ends it with code 101; a block that returned would fail the check. The pattern
  // stops before the system's reason, which the first half of the test compares in full.
  EXPECT_EXIT(
      {
        app::run_startup_hook(app, dispatcher, tasks, platform::system_microphone_permission(), main_thread.poster());
        main_thread.run_next(testing_support::kPatience);
      },
      ::testing::ExitedWithCode(101), "Failed to initialize database: Failed to create app data dir: ");
}

TEST_F(InitDbTest, TheStartUpHookRegistersTheDatabase) {
  app::register_managed_state(app.states());
  app.fake_windows().add("main");
  testing_support::MainThreadQueue main_thread;
  runtime::TaskPool tasks;
  ipc::Dispatcher dispatcher(ipc::command_table(), app, tasks);
  {
    testing_support::CapturedOutput quiet(stdout);
    app::run_startup_hook(app, dispatcher, tasks, platform::system_microphone_permission(), main_thread.poster());
    // True means that a call reached the main thread's queue within kPatience and has run; the
    // state is looked up after that.
    EXPECT_TRUE(main_thread.run_next(testing_support::kPatience));
  }
  std::shared_ptr<db::DbState> state = app.states().find<db::DbState>();
  ASSERT_NE(state, nullptr);
  auto locked = state->lock();
  ASSERT_TRUE(locked);
  EXPECT_EQ(scalar(**locked, "SELECT COUNT(*) FROM role_permissions"), "56");
}

TEST_F(InitDbTest, TheSchemaCascadesDeletionsAndGuardsScores) {
  Result<db::Connection> connection = start();
  ASSERT_TRUE(connection) << connection.error();
  db::Connection& c = *connection;
  ASSERT_TRUE(c.execute_batch(R"SQL(
INSERT INTO roles (id, title, seniority, jd_text) VALUES (1, 'QA', 'mid', 'jd');
INSERT INTO candidates (id, role_id, name) VALUES (1, 1, 'Ann');
INSERT INTO sessions (id, candidate_id) VALUES (1, 1);
INSERT INTO interview_scores (session_id, question_text, category, score) VALUES (1, 'Q1', 'Technical', 5);
)SQL"));

  // Scores 0 and 6 lie just outside the range of 1 to 5, the third statement repeats question Q1
  // of session 1, and role 99 does not exist. All four are refused, so one row per table is left
  // for the deletion below.
  for (const auto& [statement, failure] : std::vector<std::pair<std::string, std::string>>{
           {"INSERT INTO interview_scores (session_id, question_text, category, score) VALUES (1, 'Q2', 'x', 0)",
            "CHECK constraint failed: score BETWEEN 1 AND 5"},
           {"INSERT INTO interview_scores (session_id, question_text, category, score) VALUES (1, 'Q2', 'x', 6)",
            "CHECK constraint failed: score BETWEEN 1 AND 5"},
           {"INSERT INTO interview_scores (session_id, question_text, category, score) VALUES (1, 'Q1', 'x', 3)",
            "UNIQUE constraint failed: interview_scores.session_id, interview_scores.question_text"},
           {"INSERT INTO candidates (role_id, name) VALUES (99, 'Nobody')", "FOREIGN KEY constraint failed"},
       }) {
    Result<std::int64_t> inserted = c.execute(statement);
    ASSERT_FALSE(inserted) << statement;
    EXPECT_EQ(inserted.error(), failure);
  }

  ASSERT_TRUE(c.execute("DELETE FROM roles WHERE id = 1"));
  // The three counts are joined as text, so 000 stands for three empty tables; without the cascade
  // they would read 111.
  EXPECT_EQ(scalar(c, "SELECT (SELECT COUNT(*) FROM candidates) || (SELECT COUNT(*) FROM sessions) || "
                      "(SELECT COUNT(*) FROM interview_scores)"),
            "000");
}

}  // namespace

/*
 * Tests the refresh that recomputes a candidate's round count, latest round id and JSON history
 * from the sessions table. The functions are called directly on a file database, without commands
 * or users. Each test inserts its sessions by SQL, runs a refresh for one candidate or for all,
 * and reads the candidates table back.
 */
#include "sessions/session_summaries.h"

#include <gtest/gtest.h>

#include "db/schema.h"
#include "support/database.h"

namespace {

using testing_support::open_file;
using testing_support::rows;
using Rows = std::vector<std::vector<std::string>>;

class SessionSummariesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(c.execute_batch(db::kCreateTables));
    // The ALTER adds a column that kCreateTables does not create; adding an existing one would
    // fail. The role goes in before the candidates that refer to it.
    ASSERT_TRUE(c.execute_batch(R"SQL(
ALTER TABLE sessions ADD COLUMN suggestion_language TEXT NOT NULL DEFAULT 'en';
INSERT INTO roles (id, title, seniority, jd_text) VALUES (1, 'QA', 'mid', 'jd');
INSERT INTO candidates (id, role_id, name) VALUES (1, 1, 'Ann'), (2, 1, 'Bo');
)SQL"));
  }

  // Must stay declared before the connection: its path is used to open the file, and members are
  // destroyed in reverse order, so the connection goes before the directory.
  testing_support::TempDir dir;
  db::Connection c = open_file(dir.path() / "quorel.db");
};

TEST_F(SessionSummariesTest, HistoryListsUnarchivedRoundsByNumberThenId) {
  // Inserted out of order on purpose. Round number puts 3 first, and the id settles the tie
  // between 7 and 9. Archived round 11 has the highest number and id, yet is left out, so the
  // count is 3 and the latest id is 9.
  ASSERT_TRUE(c.execute_batch(R"SQL(
INSERT INTO sessions (id, candidate_id, session_number, session_type, status, started_at, completed_at,
  interviewer_name, interviewer_type, decision, final_scores_json) VALUES
  (9, 1, 2, 'technical', 'completed', 's9', 'c9', 'Zed', 'interviewer', 'Yes', '{"overall":4}'),
  (7, 1, 2, 'technical', 'in_progress', 's7', '', 'Ann "Q"', 'recruiter', '', '{}'),
  (3, 1, 1, 'screening', 'completed', 's3', 'c3', 'Bo', 'recruiter', 'No', '{}');
INSERT INTO sessions (id, candidate_id, session_number, archived_at) VALUES (11, 1, 3, '2024-01-01 00:00:00');
)SQL"));
  ASSERT_TRUE(sessions::refresh_candidate_session_summary(c, 1));
  ASSERT_TRUE(sessions::refresh_candidate_session_summary(c, 2));
  // A candidate that does not exist is not an error; the refresh succeeds.
  ASSERT_TRUE(sessions::refresh_candidate_session_summary(c, 404));

  EXPECT_EQ(rows(c, "SELECT total_sessions_count, latest_session_id FROM candidates ORDER BY id"),
            (Rows{{"3", "9"}, {"0", "NULL"}}));
  // The exact text is compared, including member order. scores_json holds JSON as a string, which
  // is why its inner quotes appear escaped.
  EXPECT_EQ(rows(c, "SELECT session_history_json FROM candidates ORDER BY id"),
            (Rows{{R"([{"completed_at":"c3","decision":"No","id":3,"interviewer_name":"Bo","interviewer_type":"recruiter","scores_json":"{}","session_number":1,"session_type":"screening","started_at":"s3","status":"completed"},)"
                   R"({"completed_at":"","decision":"","id":7,"interviewer_name":"Ann \"Q\"","interviewer_type":"recruiter","scores_json":"{}","session_number":2,"session_type":"technical","started_at":"s7","status":"in_progress"},)"
                   R"({"completed_at":"c9","decision":"Yes","id":9,"interviewer_name":"Zed","interviewer_type":"interviewer","scores_json":"{\"overall\":4}","session_number":2,"session_type":"technical","started_at":"s9","status":"completed"}])"},
                  {"[]"}}));
}

TEST_F(SessionSummariesTest, AnUnreadableRowChangesNothing) {
  // A session table without NOT NULL lets a NULL in; the refresh refuses to guess.
  ASSERT_TRUE(c.execute_batch(R"SQL(
DROP TABLE sessions;
CREATE TABLE sessions (id INTEGER PRIMARY KEY, candidate_id INTEGER, session_number INTEGER, session_type TEXT,
  status TEXT, started_at TEXT, completed_at TEXT, interviewer_name TEXT, interviewer_type TEXT, decision TEXT,
  final_scores_json TEXT, archived_at TEXT DEFAULT '');
INSERT INTO sessions VALUES (1, 1, 1, 'screening', NULL, '', '', '', '', '', '{}', '');
)SQL"));
  Result<void> refreshed = sessions::refresh_all_candidate_session_summaries(c);
  ASSERT_FALSE(refreshed);
  // The index counts the query's columns from zero, not the table's, where status is at position
  // 4.
  EXPECT_EQ(refreshed.error(), "Failed to read session summaries: Invalid column type Null at index: 3, name: status");
  // The candidate keeps its initial values although it has an unarchived round, so nothing was
  // written before the failure.
  EXPECT_EQ(rows(c, "SELECT total_sessions_count, session_history_json FROM candidates WHERE id = 1"),
            (Rows{{"0", "[]"}}));
}

}  // namespace

#include "db/log_checkpoints.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "db/sqlite.h"
#include "support/database.h"
#include "support/sync_counting_vfs.h"

namespace {

using testing_support::DatabaseFixture;
using testing_support::scalar;

class LogCheckpointsTest : public ::testing::Test, public DatabaseFixture {
 protected:
  testing_support::SyncCountingVfs vfs_;  // before any connection opens
};

// The committing thread stands for the main thread: however many commits it
// makes, the checkpoints and the log's restarts that they bring sync the disk
// on the checkpoints' own thread, never on it.
TEST_F(LogCheckpointsTest, CommitsNeverSyncTheDiskOnTheirThreadWhileTheLogIsCopiedBackAndStartedOver) {
  Result<db::Connection> connection = start_quietly();
  ASSERT_TRUE(connection) << connection.error();
  ASSERT_NE(connection->log_checkpoints(), nullptr);
  ASSERT_TRUE(connection->execute_batch("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)"));
  const std::thread::id committing = std::this_thread::get_id();
  const int syncs_at_start = vfs_.syncs_on(committing);

  // Each commit adds a few pages; three rounds of checkpoints take thousands.
  const std::string body(6000, 'x');
  int committed = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (connection->log_checkpoints()->checkpoints_done() < 3 && std::chrono::steady_clock::now() < deadline) {
    ASSERT_TRUE(connection->execute("INSERT INTO notes (body) VALUES (?1)", {std::string_view(body)}));
    ++committed;
  }
  ASSERT_GE(connection->log_checkpoints()->checkpoints_done(), 3) << "no checkpoints after " << committed << " commits";

  EXPECT_EQ(vfs_.syncs_on(committing), syncs_at_start);
  EXPECT_GT(vfs_.syncs_elsewhere(committing), 0);
  EXPECT_EQ(scalar(*connection, "SELECT COUNT(*) FROM notes"), std::to_string(committed));
  EXPECT_EQ(scalar(*connection, "PRAGMA journal_mode"), "wal");
}

// A build that opens the file as earlier ones did, without asking for the
// log, reads and writes everything; and the next start keeps what it wrote.
TEST_F(LogCheckpointsTest, AFileWithTheLogOpensInBuildsThatDoNotAskForIt) {
  {
    Result<db::Connection> connection = start_quietly();
    ASSERT_TRUE(connection) << connection.error();
    ASSERT_TRUE(connection->execute_batch("CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('newer')"));
  }
  {
    Result<db::Connection> earlier = db::Connection::open(file());
    ASSERT_TRUE(earlier) << earlier.error();
    EXPECT_EQ(scalar(*earlier, "SELECT group_concat(body) FROM notes"), "newer");
    ASSERT_TRUE(earlier->execute_batch("INSERT INTO notes VALUES ('earlier')"));
  }
  Result<db::Connection> again = start_quietly();
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(scalar(*again, "SELECT group_concat(body, ',') FROM notes"), "newer,earlier");
}

}  // namespace

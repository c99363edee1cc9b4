#include "db/log_checkpoints.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "db/sqlite.h"
#include "support/database.h"
#include "support/lagging_disk_vfs.h"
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

// Commits that never pause, on a disk where no checkpoint catches up with
// them: the log starts over at its limit all the same, a commit there waiting
// for this, and the committing thread never syncs the disk itself.
TEST_F(LogCheckpointsTest, TheLogStartsOverAtItsLimitUnderCommitsThatNeverPause) {
  constexpr int kPageSize = 4096;
  // A log file holds a 32-byte header, then each page after a 24-byte header
  // of its own; never shortened, the file is as long as the log ever was.
  const auto log_bytes = [](int frames) { return 32 + std::uintmax_t{24 + kPageSize} * frames; };
  // One commit here adds a handful of pages.
  const std::uintmax_t most = log_bytes(db::LogCheckpoints::kLimitFrames + 16);
  testing_support::LaggingDiskVfs lagging(static_cast<sqlite3_int64>(log_bytes(db::LogCheckpoints::kLimitFrames)));
  Result<db::Connection> connection = start_quietly();
  ASSERT_TRUE(connection) << connection.error();
  ASSERT_EQ(scalar(*connection, "PRAGMA page_size"), std::to_string(kPageSize));
  ASSERT_TRUE(connection->execute_batch("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)"));
  const db::LogCheckpoints& checkpoints = *connection->log_checkpoints();
  const std::filesystem::path log = file().string() + "-wal";

  // Until the log has started over three times, or has outgrown its limit.
  int committed = 0;
  int syncs_on_writer = -1;
  std::string failure;
  std::thread writer([&] {
    lagging.writer_started();
    const std::thread::id writing = std::this_thread::get_id();
    const int syncs_at_start = vfs_.syncs_on(writing);
    const std::string body(6000, 'x');
    while (checkpoints.log_restarts() < 3 && std::filesystem::file_size(log) <= most) {
      Result<std::int64_t> inserted =
          connection->execute("INSERT INTO notes (body) VALUES (?1)", {std::string_view(body)});
      if (!inserted) {
        failure = inserted.error();
        break;
      }
      ++committed;
    }
    syncs_on_writer = vfs_.syncs_on(writing) - syncs_at_start;
    lagging.writer_done();
  });
  writer.join();

  EXPECT_EQ(failure, "");
  EXPECT_GE(checkpoints.log_restarts(), 3);
  EXPECT_LE(std::filesystem::file_size(log), most) << "after " << committed << " commits";
  EXPECT_EQ(syncs_on_writer, 0);
  EXPECT_EQ(scalar(*connection, "SELECT COUNT(*) FROM notes"), std::to_string(committed));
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

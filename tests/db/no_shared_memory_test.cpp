// A data folder on a file system that cannot share the write-ahead log's
// index between processes: start-up keeps, or returns the file to, the
// rollback journal, and says so.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "db/sqlite.h"
#include "support/captured_output.h"
#include "support/database.h"
#include "support/no_shared_memory_vfs.h"

namespace {

using testing_support::DatabaseFixture;
using testing_support::scalar;

constexpr const char* kNoLogLine =
    "DB: Commits sync the disk: no write-ahead log: this file system cannot share the log's index between "
    "processes (disk I/O error)\n";

class NoSharedMemoryTest : public ::testing::Test, public DatabaseFixture {
 protected:
  // What start() printed between its first line and its last.
  std::string start_and_read_lines(Result<db::Connection>& connection) {
    testing_support::CapturedOutput captured(stdout);
    connection = start();
    std::string printed = captured.text();
    const std::string opening = "DB: Opening " + file().string() + "\n";
    const std::string ready = "DB: schema ready (roles, candidates, sessions)\n";
    if (printed.starts_with(opening)) printed.erase(0, opening.size());
    if (printed.ends_with(ready)) printed.erase(printed.size() - ready.size());
    return printed;
  }

  // A start on an ordinary disk whose last commit is in the log alone, as
  // when the process ended without copying it back.
  void leave_a_commit_in_the_log() {
    Result<db::Connection> connection = start_quietly();
    ASSERT_TRUE(connection) << connection.error();
    ASSERT_EQ(scalar(*connection, "PRAGMA journal_mode"), "wal");
    ASSERT_EQ(sqlite3_db_config(connection->handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), SQLITE_OK);
    ASSERT_TRUE(
        connection->execute("INSERT INTO roles (title, seniority, jd_text) VALUES ('Only in the log', 'mid', '')"));
  }

  std::string log_file() const { return file().string() + "-wal"; }
};

TEST_F(NoSharedMemoryTest, ANewFolderStartsInTheRollbackJournalAndSaysWhy) {
  testing_support::NoSharedMemoryVfs vfs;
  Result<db::Connection> connection(error("not started"));
  EXPECT_EQ(start_and_read_lines(connection), kNoLogLine);
  ASSERT_TRUE(connection) << connection.error();
  EXPECT_EQ(connection->log_checkpoints(), nullptr);
  EXPECT_EQ(scalar(*connection, "PRAGMA journal_mode"), "delete");
  ASSERT_TRUE(connection->execute("INSERT INTO roles (title, seniority, jd_text) VALUES ('QA', 'mid', '')"));
  connection = error("closed");

  // The next start finds the file as this one left it, and says the same.
  EXPECT_EQ(start_and_read_lines(connection), kNoLogLine);
  ASSERT_TRUE(connection) << connection.error();
  EXPECT_EQ(scalar(*connection, "SELECT group_concat(title) FROM roles"), "QA");
  EXPECT_FALSE(std::filesystem::exists(log_file()));
  for (const auto& entry : std::filesystem::directory_iterator(file().parent_path())) {
    struct stat info {};
    ASSERT_EQ(stat(entry.path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << entry.path();
  }
}

// The log of a file that an ordinary disk left in the log's mode is read by a
// connection that holds the file alone and copied into it: nothing it held
// is lost, and no log is left beside the file.
TEST_F(NoSharedMemoryTest, AFileLeftInTheLogReturnsToTheRollbackJournalWithWhatItsLogHeld) {
  ASSERT_NO_FATAL_FAILURE(leave_a_commit_in_the_log());
  ASSERT_GT(std::filesystem::file_size(log_file()), 0u);

  testing_support::NoSharedMemoryVfs vfs;
  Result<db::Connection> connection(error("not started"));
  EXPECT_EQ(start_and_read_lines(connection), kNoLogLine);
  ASSERT_TRUE(connection) << connection.error();
  EXPECT_EQ(scalar(*connection, "SELECT group_concat(title) FROM roles"), "Only in the log");
  EXPECT_EQ(scalar(*connection, "PRAGMA journal_mode"), "delete");
  EXPECT_EQ(scalar(*connection, "PRAGMA integrity_check"), "ok");
  EXPECT_FALSE(std::filesystem::exists(log_file()));

  // The hold ended with the return: another connection writes beside it.
  db::Connection other = testing_support::open_file(file());
  EXPECT_TRUE(other.execute("INSERT INTO roles (title, seniority, jd_text) VALUES ('Beside', 'mid', '')"));
}

TEST_F(NoSharedMemoryTest, AFileLeftInTheLogThatCannotBeHeldAloneStopsStartUpWithWhyAndKeepsItsLog) {
  ASSERT_NO_FATAL_FAILURE(leave_a_commit_in_the_log());
  {
    testing_support::NoSharedMemoryVfs vfs;
    vfs.refuse_exclusive_locks();
    Result<db::Connection> connection(error("not started"));
    EXPECT_EQ(start_and_read_lines(connection), "");
    ASSERT_FALSE(connection);
    EXPECT_EQ(connection.error(),
              "Failed to open database: the file is in write-ahead log mode, and this file system cannot share the "
              "log's index between processes (disk I/O error); returning it to the rollback journal failed: disk "
              "I/O error");
  }
  Result<db::Connection> again = start_quietly();
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(scalar(*again, "SELECT group_concat(title) FROM roles"), "Only in the log");
}

// Where a start that returns a file left in the log to the rollback journal
// is killed: at the first write or sync of one kind of file.
struct KillPoint {
  const char* name;
  int file;  // SQLITE_OPEN_WAL, SQLITE_OPEN_MAIN_DB or SQLITE_OPEN_MAIN_JOURNAL
  bool at_sync;
};

void PrintTo(const KillPoint& point, std::ostream* out) { *out << point.name; }

class KillingVfs : public testing_support::NoSharedMemoryVfs {
 public:
  explicit KillingVfs(KillPoint at) : at_(at) {}

 protected:
  int write(File& file, const void* data, int size, sqlite3_int64 offset) override {
    if (!at_.at_sync && file.is(at_.file)) std::_Exit(9);
    return NoSharedMemoryVfs::write(file, data, size, offset);
  }
  int sync(File& file, int flags) override {
    if (at_.at_sync && file.is(at_.file)) std::_Exit(9);
    return NoSharedMemoryVfs::sync(file, flags);
  }

 private:
  KillPoint at_;
};

class KilledReturnTest : public NoSharedMemoryTest, public ::testing::WithParamInterface<KillPoint> {};

// The next start finds everything the log held, whatever the kill cut short.
TEST_P(KilledReturnTest, LosesNothingTheLogHeld) {
  ASSERT_NO_FATAL_FAILURE(leave_a_commit_in_the_log());
  EXPECT_EXIT(
      {
        KillingVfs vfs(GetParam());
        (void)start_quietly();
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(9), "");

  testing_support::NoSharedMemoryVfs vfs;
  Result<db::Connection> connection = start_quietly();
  ASSERT_TRUE(connection) << connection.error();
  EXPECT_EQ(scalar(*connection, "SELECT group_concat(title) FROM roles"), "Only in the log");
  EXPECT_EQ(scalar(*connection, "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(scalar(*connection, "PRAGMA journal_mode"), "delete");
}

INSTANTIATE_TEST_SUITE_P(
    AtEachStep, KilledReturnTest,
    ::testing::Values(KillPoint{"LogSyncedBeforeItsPagesAreCopied", SQLITE_OPEN_WAL, true},
                      KillPoint{"FirstPageCopiedIntoTheFile", SQLITE_OPEN_MAIN_DB, false},
                      KillPoint{"FileSyncedWithTheLogNotYetRemoved", SQLITE_OPEN_MAIN_DB, true},
                      KillPoint{"JournalOfTheModeChangeBegun", SQLITE_OPEN_MAIN_JOURNAL, false},
                      KillPoint{"JournalOfTheModeChangeSynced", SQLITE_OPEN_MAIN_JOURNAL, true}),
    [](const ::testing::TestParamInfo<KillPoint>& info) { return std::string(info.param.name); });

}  // namespace

#include "db/stepwise_copy.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <string>

#include "support/database.h"
#include "support/temp_dir.h"

// Named, as the unity build puts several test files in one unit.
namespace stepwise_copy_test {

namespace fs = std::filesystem;
using testing_support::scalar;

class StepwiseCopyTest : public ::testing::Test {
 protected:
  // A database of several steps' worth of pages: 4 MB of rows.
  void SetUp() override {
    db::Connection connection = testing_support::open_file(dir.path() / "app.sqlite3");
    ASSERT_TRUE(
        connection.execute_batch("CREATE TABLE bulk (id INTEGER PRIMARY KEY, body TEXT);"
                                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
                                 "INSERT INTO bulk (body) SELECT printf('%.1000c', 'x') FROM n;"
                                 "CREATE TABLE later (id INTEGER PRIMARY KEY);"));
    state = std::make_unique<db::DbState>(std::move(connection));
    std::ofstream created(copy_path());
  }
  fs::path copy_path() const { return dir.path() / "copy.sqlite3"; }

  testing_support::TempDir dir;
  std::unique_ptr<db::DbState> state;
};

// Rows written through the application's connection while the copy runs
// reach the copy up to the moment it ends, and none after: the copy is the
// database at one moment, whole.
TEST_F(StepwiseCopyTest, TheCopyIsTheDatabaseAsTheLastStepLeftIt) {
  std::future<Result<void>> copied =
      std::async(std::launch::async, [&] { return db::copy_database_in_steps(*state, copy_path()); });
  int written = 0;
  while (copied.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    auto locked = state->lock();
    ASSERT_TRUE(locked);
    ASSERT_TRUE((**locked).execute("INSERT INTO later (id) VALUES (?1)", {std::int64_t{++written}}));
  }
  const Result<void> result = copied.get();
  ASSERT_TRUE(result) << result.error();

  db::Connection copy = testing_support::open_file(copy_path());
  EXPECT_EQ(scalar(copy, "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(scalar(copy, "SELECT COUNT(*) FROM bulk"), "4000");
  const int reached = std::stoi(scalar(copy, "SELECT COUNT(*) FROM later"));
  EXPECT_LE(reached, written);
  EXPECT_EQ(scalar(copy, "SELECT COALESCE(MAX(id), 0) FROM later"), std::to_string(reached));
}

TEST_F(StepwiseCopyTest, ACopyThatCannotBeOpenedFailsWithSqlitesText) {
  const Result<void> result = db::copy_database_in_steps(*state, dir.path() / "missing" / "copy.sqlite3");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "unable to open database file");
}

}  // namespace stepwise_copy_test

// A connection hands out its kept statements again: every reuse must behave
// as a freshly prepared statement would.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "db/sqlite.h"
#include "support/database.h"

namespace {

using testing_support::open_file;

// Every test starts with a new database file holding one table, whose UNIQUE column lets a test
// make a step fail on demand. Both helpers send the same SQL text on each call, so calling them
// repeatedly is what exercises reuse.
class StatementReuseTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(c.execute_batch("CREATE TABLE t (v INTEGER UNIQUE)")); }

  Result<std::int64_t> insert(std::int64_t v) { return c.execute("INSERT INTO t VALUES (?1)", {v}); }

  // A failed read is recorded without ending the test, and the rows found so far are returned.
  std::vector<std::int64_t> values() {
    std::vector<std::int64_t> found;
    Result<void> read = c.for_each_row("SELECT v FROM t ORDER BY v", {}, [&](const db::Row& row) -> Result<void> {
      found.push_back(row.integer(0).value());
      return {};
    });
    EXPECT_TRUE(read) << read.error();
    return found;
  }

  // Must stay declared before the connection, which takes its path from it and, as the later
  // member, is destroyed first.
  testing_support::TempDir dir;
  db::Connection c = open_file(dir.path() / "t.db");
};

TEST_F(StatementReuseTest, NewBindingsReplaceTheLastOnesAndUnboundParametersAreNull) {
  const std::string sql = "SELECT ?1 + 1, ?2 IS NULL";
  const auto run = [&](std::initializer_list<db::SqlValue> values) {
    return c.query_row<std::pair<std::int64_t, std::int64_t>>(sql, values, [](const db::Row& row) {
      return Result<std::pair<std::int64_t, std::int64_t>>(std::pair{row.integer(0).value(), row.integer(1).value()});
    });
  };
  EXPECT_EQ(run({1, 7}).value(), (std::pair<std::int64_t, std::int64_t>(2, 0)));
  // The run before bound 7 to ?2. Were it still bound, the second column would be 0 here, not 1.
  EXPECT_EQ(run({41}).value(), (std::pair<std::int64_t, std::int64_t>(42, 1)));

  // Binds both parameters again, so that the bare prepare below has old values to lose: a leftover
  // 1 would make its first column 2 instead of null.
  ASSERT_EQ(run({1, 7}).value(), (std::pair<std::int64_t, std::int64_t>(2, 0)));
  Result<db::Statement> unbound = c.prepare(sql);  // the same statement, nothing bound this time
  ASSERT_TRUE(unbound);
  ASSERT_TRUE(unbound->step().value());
  EXPECT_TRUE(unbound->row().is_null(0));
  EXPECT_EQ(unbound->row().integer(1).value(), 1);
}

TEST_F(StatementReuseTest, AFailedStepLeavesTheStatementUsable) {
  ASSERT_TRUE(insert(1));
  Result<std::int64_t> duplicate = insert(1);
  ASSERT_FALSE(duplicate);
  EXPECT_EQ(duplicate.error(), "UNIQUE constraint failed: t.v");
  EXPECT_TRUE(insert(2));
  EXPECT_EQ(values(), (std::vector<std::int64_t>{1, 2}));

  // Value 1 is already in the table, so a step would have reported the UNIQUE failure. The range
  // error shows that the call stopped at binding.
  Result<std::int64_t> bad_bind = c.execute("INSERT INTO t VALUES (?1)", {1, 2});  // one parameter too many
  ASSERT_FALSE(bad_bind);
  EXPECT_EQ(bad_bind.error(), "column index out of range");
  EXPECT_TRUE(insert(3));
  EXPECT_EQ(values(), (std::vector<std::int64_t>{1, 2, 3}));
}

TEST_F(StatementReuseTest, AReadLeftUnfinishedStartsOverAndHoldsNoLock) {
  for (std::int64_t v : {1, 2, 3}) ASSERT_TRUE(insert(v));
  const auto first = [&] {
    return c.query_row<std::int64_t>("SELECT v FROM t ORDER BY v", {}, [](const db::Row& row) { return row.integer(0); });
  };
  EXPECT_EQ(first().value(), 1);  // two rows left unread
  // A statement that carried on from where the last read stopped would give 2.
  EXPECT_EQ(first().value(), 1);
  // An unfinished statement would keep the table busy: "database table is locked".
  EXPECT_TRUE(c.execute_batch("DROP TABLE t"));
}

TEST_F(StatementReuseTest, AKeptStatementFollowsTheSchema) {
  ASSERT_TRUE(insert(5));
  // Runs the text once before the schema changes, so that the later reads repeat a known text.
  EXPECT_EQ(values(), std::vector<std::int64_t>{5});
  ASSERT_TRUE(c.execute_batch("ALTER TABLE t RENAME TO elsewhere"));
  Result<void> missing = c.for_each_row("SELECT v FROM t ORDER BY v", {}, [](const db::Row&) -> Result<void> { return {}; });
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "no such table: t");
  // Column v now comes second, after a text column, so the old table's layout would no longer find
  // the 9.
  ASSERT_TRUE(c.execute_batch("CREATE TABLE t (w TEXT, v INTEGER); INSERT INTO t VALUES ('x', 9)"));
  EXPECT_EQ(values(), std::vector<std::int64_t>{9});
}

TEST_F(StatementReuseTest, TheSameTextRunsInsideItsOwnRead) {
  for (std::int64_t v : {1, 2}) ASSERT_TRUE(insert(v));
  std::vector<std::int64_t> pairs;
  Result<void> outer = c.for_each_row("SELECT v FROM t ORDER BY v", {}, [&](const db::Row& row) -> Result<void> {
    const std::int64_t v = row.integer(0).value();
    // Runs the outer query's text while the outer read is between rows. If both shared one
    // statement, the inner read would disturb the outer's position. Outer row 1 gives 11 and 12,
    // then row 2 gives 21 and 22.
    for (std::int64_t inner : values()) pairs.push_back(v * 10 + inner);
    return {};
  });
  ASSERT_TRUE(outer) << outer.error();
  EXPECT_EQ(pairs, (std::vector<std::int64_t>{11, 12, 21, 22}));
}

TEST_F(StatementReuseTest, MoreTextsThanTheCacheKeepsAllStillRun) {
  const auto select_plus = [&](std::size_t n) {
    return c.query_row<std::int64_t>("SELECT ?1 + " + std::to_string(n), {std::int64_t{1}},
                                     [](const db::Row& row) { return row.integer(0); });
  };
  // Each n makes a different text, twice as many as the capacity. The second round asks again for
  // texts that many others have followed.
  for (int round = 0; round < 2; ++round) {
    for (std::size_t n = 0; n < db::StatementCache::kCapacity * 2; ++n) {
      ASSERT_EQ(select_plus(n).value(), static_cast<std::int64_t>(n) + 1);
    }
  }
}

TEST(StatementLifetimeTest, AStatementMayOutliveItsConnection) {
  testing_support::TempDir dir;
  // Optional, so that reset() can destroy the connection while the statement is still in scope.
  std::optional<db::Connection> connection = open_file(dir.path() / "t.db");
  Result<db::Statement> statement = connection->prepare("SELECT 1");
  ASSERT_TRUE(statement);
  connection.reset();
  // Destroying it now finalizes it rather than keeping it for a closed connection.
}

}  // namespace

/*
 * Nests db::in_transaction on one SQLite connection and reads the surviving rows back. An error
 * returned from a callback undoes its own level, and an outer failure also takes back an inner
 * level that had already succeeded.
 */
#include <gtest/gtest.h>

#include "db/sqlite.h"
#include "support/database.h"

namespace {

using testing_support::open_file;
using testing_support::scalar;

TEST(TransactionTest, AnInnerTransactionIsUndoneAloneOrWithItsOuterOne) {
  testing_support::TempDir dir;
  db::Connection c = open_file(dir.path() / "t.db");
  ASSERT_TRUE(c.execute_batch("CREATE TABLE t (v INTEGER)"));
  auto insert = [&](std::int64_t v) -> Result<void> {
    if (Result<std::int64_t> done = c.execute("INSERT INTO t VALUES (?1)", {v}); !done) return error(done.error());
    return {};
  };

  Result<void> outer = db::in_transaction(c, [&]() -> Result<void> {
    if (Result<void> kept = db::in_transaction(c, [&] { return insert(1); }); !kept) return kept;
    // Row 2 goes in before the error is returned, so its absence from "1,3" shows the inner level
    // undone while row 1 and the outer level live on.
    Result<void> failed = db::in_transaction(c, [&]() -> Result<void> {
      (void)insert(2);
      return error("inner failure");
    });
    EXPECT_EQ(failed.error(), "inner failure");
    return insert(3);
  });
  ASSERT_TRUE(outer);
  EXPECT_EQ(scalar(c, "SELECT group_concat(v) FROM t"), "1,3");

  Result<void> undone = db::in_transaction(c, [&]() -> Result<void> {
    if (Result<void> kept = db::in_transaction(c, [&] { return insert(4); }); !kept) return kept;
    return error("outer failure");
  });
  EXPECT_FALSE(undone);
  EXPECT_EQ(scalar(c, "SELECT group_concat(v) FROM t"), "1,3");
  EXPECT_EQ(sqlite3_get_autocommit(c.handle()), 1);  // nothing left open
  // A fresh transaction must still be able to begin after a failed one.
  EXPECT_TRUE(db::in_transaction(c, [&] { return insert(5); }));
}

}  // namespace

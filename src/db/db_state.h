// DbState: the application's one database connection behind one lock.
//
// Every database operation takes the lock before it touches the connection.
// A holder that failed by an exception poisons it for good; later operations
// then fail with "DB lock poisoned: poisoned lock: another task failed inside".
#pragma once

#include "db/sqlite.h"
#include "runtime/poisonable.h"

namespace db {

struct DbState {
  explicit DbState(Connection connection) : connection(runtime::LockName{"the database lock"}, std::move(connection)) {}

  runtime::Poisonable<Connection> connection;

  Result<runtime::Poisonable<Connection>::Guard> lock() { return connection.lock(runtime::kDbLockPoisoned); }
};

}  // namespace db

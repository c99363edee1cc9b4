// Opening quorel.db at start-up: the data directory, the connection, the
// tables and the migrations.
#pragma once

#include "db/migrations.h"
#include "db/sqlite.h"
#include "host/app_handle.h"

namespace db {

// Creates the data directory when missing (mode 0700: it holds candidates'
// personal data), opens or creates quorel.db in it, enables foreign keys,
// creates missing tables and migrates with steps. Prints "DB: Opening {path}"
// first, then "DB: Commits sync the disk: no write-ahead log: {why}" where the
// file keeps the rollback journal (Connection::use_write_ahead_log). Each
// failure names its step ("Failed to create app data dir: {}", ...).
// Until the migrations are done, a lock held by another process (an instance
// killed but not yet ended) is waited for up to two minutes; the connection
// returned waits the usual Connection::kBusyTimeout.
Result<Connection> init_db(host::AppHandle& app, const MigrationSteps& steps);

}  // namespace db

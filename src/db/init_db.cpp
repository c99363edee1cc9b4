#include "db/init_db.h"

#include <iostream>
#include <optional>
#include <string>

#include "db/migrations.h"
#include "db/schema.h"
#include "platform/paths.h"

namespace db {
namespace {

// A start can find the file still locked by an instance that was killed but
// has not ended yet: killed inside a write to the disk, it keeps its lock until
// the write completes, which on a busy disk takes longer than the usual wait.
// The start waits for it up to this long, then rolls back what it left half done.
constexpr std::chrono::minutes kStartupLockWait{2};

}  // namespace

Result<Connection> init_db(host::AppHandle& app, const MigrationSteps& steps) {
  Result<std::filesystem::path> directory = app.data_directory();
  if (!directory) return error("Failed to resolve app data dir: " + directory.error());
  if (Result<void> created = platform::create_private_directory(*directory); !created) {
    return error("Failed to create app data dir: " + created.error());
  }

  const std::filesystem::path path = *directory / "quorel.db";
  std::cout << "DB: Opening " << path.string() << std::endl;
  // The file holds the whole team's data: only its owner may read it. SQLite
  // gives its journal the same mode.
  if (Result<void> created = platform::create_private_file(path); !created) {
    return error("Failed to open database: " + created.error());
  }
  Result<Connection> connection = Connection::open(path, kStartupLockWait);
  if (!connection) return error("Failed to open database: " + connection.error());
  // Commits then never wait for the disk, which matters on the main thread;
  // where the log cannot be used, they sync as before.
  Result<std::optional<std::string>> no_log = connection->use_write_ahead_log();
  if (!no_log) return error("Failed to open database: " + no_log.error());
  if (*no_log) std::cout << "DB: Commits sync the disk: no write-ahead log: " << **no_log << std::endl;
  if (Result<void> enabled = connection->execute_batch("PRAGMA foreign_keys = ON;"); !enabled) {
    return error("Failed to enable foreign keys: " + enabled.error());
  }
  if (Result<void> created = connection->execute_batch(kCreateTables); !created) {
    return error("Failed to create tables: " + created.error());
  }
  if (Result<void> migrated = migrate(*connection, steps); !migrated) return error(migrated.error());
  connection->set_busy_timeout(Connection::kBusyTimeout);
  return connection;
}

}  // namespace db

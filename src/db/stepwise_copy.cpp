#include "db/stepwise_copy.h"

namespace db {
namespace {

// About a megabyte at SQLite's usual page size: one step takes milliseconds.
constexpr int kPagesPerStep = 256;

// The copy's own pages need no large cache: each is written once.
constexpr const char* kCopyCacheSize = "PRAGMA cache_size = -2048";

// The backup reads the application's connection, so it is ended under the
// lock too, whatever became of the lock meanwhile.
int finish(sqlite3_backup* backup, DbState& db) {
  auto locked = db.connection.lock_ignoring_poison();
  return sqlite3_backup_finish(backup);
}

}  // namespace

Result<void> copy_database_in_steps(DbState& db, const std::filesystem::path& target) {
  Result<Connection> copy = Connection::open(target);
  if (!copy) return error(copy.error());
  if (Result<void> sized = copy->execute_batch(kCopyCacheSize); !sized) return error(sized.error());
  sqlite3_backup* backup = nullptr;
  {
    auto locked = db.lock();
    if (!locked) return error(locked.error());
    backup = sqlite3_backup_init(copy->handle(), "main", (**locked).handle(), "main");
  }
  if (backup == nullptr) return error(sqlite3_errmsg(copy->handle()));
  for (;;) {
    auto locked = db.lock();
    if (!locked) {
      finish(backup, db);
      return error(locked.error());
    }
    const int step = sqlite3_backup_step(backup, kPagesPerStep);
    if (step == SQLITE_OK) continue;
    // Still under the lock, so that the copy is the database as the last step left it.
    const int finished = sqlite3_backup_finish(backup);
    if (step == SQLITE_DONE && finished == SQLITE_OK) return {};
    return error(sqlite3_errmsg(copy->handle()));
  }
}

}  // namespace db

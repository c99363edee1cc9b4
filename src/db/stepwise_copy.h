// Copying the application's database into a file of its own while the
// application goes on using it: a few pages at a time, with the database lock
// taken for each step only, so that the commands waiting for the lock run
// between steps. A change made meanwhile through the application's connection
// reaches the copy as it is made (SQLite's online backup), so the copy is the
// database as it stands when the last step ends. Thread-safe.
#pragma once

#include <filesystem>

#include "common/result.h"
#include "db/db_state.h"

namespace db {

// Writes the copy into target, an empty file whose mode it keeps. Errors are
// SQLite's texts, or the lock's when it is poisoned.
Result<void> copy_database_in_steps(DbState& db, const std::filesystem::path& target);

}  // namespace db

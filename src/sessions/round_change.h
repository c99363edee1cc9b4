// The writes of one round command (the round's row, its candidate's stage and
// round history) commit together or not at all, so that an error never leaves
// half a change behind it.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "db/sqlite.h"

namespace sessions {

// Runs steps inside one transaction (a savepoint when one is already open).
// An error of steps rolls everything back and is returned unchanged; failing
// to begin or commit reads failure followed by the database's text.
// REQUIRES: the caller holds the database lock.
Result<void> change_round(db::Connection& connection, std::string_view failure,
                          const std::function<Result<void>()>& steps);

// Moves a candidate whose round was completed to the stage "completed",
// except a soft-deleted one: overwriting "deleted" would leave a candidate
// that can be neither restored nor deleted for good. Best effort: a failure
// changes nothing and is not reported. REQUIRES: the database lock is held.
void mark_candidate_completed(db::Connection& connection, std::int64_t candidate_id);

}  // namespace sessions

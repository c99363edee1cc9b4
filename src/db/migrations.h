// Bringing a database file of any earlier layout up to the current schema.
//
// Runs at every start on every file, right after the CREATE batch. Column steps
// add only what is missing; the permission matrix is rewritten each time; the
// values derived from other columns (derived_values.h: role banks and
// timestamps, candidate archive flags and statuses, session numbers and
// metadata, candidate round histories) are recomputed last, for the rows
// changed since the previous start. Each step that writes more than one
// statement does so in one transaction, so a failure leaves that step undone
// rather than half done. Files too old to migrate are refused before anything
// is written.
#pragma once

#include <functional>
#include <string_view>

#include "db/derived_values.h"
#include "db/sqlite.h"

namespace db {

// The steps whose rows only the parts above storage can compute. migrate()
// runs each inside a transaction, at its place in the sequence, and stops at
// its failure with the step's text as it is. Both must be set.
struct MigrationSteps {
  // Rewrites role_permissions from the built-in permission matrix. Runs once
  // users has its team layout, before the active user is chosen.
  std::function<Result<void>(Connection&)> seed_permissions;
  // Recomputes the round summaries of the candidates given. Runs last, once
  // every column and index is in place, in the transaction that derives the
  // other values.
  RoundSummaryRefresh refresh_round_summaries;
};

// True when table has a column named exactly column; false when it has not,
// when the table does not exist, and on any error.
bool has_column(Connection& connection, std::string_view table, std::string_view column);

// The whole sequence, steps included; the first failure's text, or nothing.
// Prints "DB: schema ready (roles, candidates, sessions)" when done.
Result<void> migrate(Connection& connection, const MigrationSteps& steps);

}  // namespace db

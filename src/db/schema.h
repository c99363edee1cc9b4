// The tables of quorel.db as a new file gets them.
#pragma once

#include <string_view>

namespace db {

// CREATE ... IF NOT EXISTS for roles, candidates, sessions, interview_scores
// (with its index), users, app_settings, role_permissions and audit_logs, in
// that order: existing tables keep their columns; the migrations add the rest.
extern const std::string_view kCreateTables;

// Lookups the every-start rewrites and the commands rely on; creating them
// changes no result. A role's creation time has an index of its own because
// in the row it is stored behind the question banks: read from the table, it
// costs a walk over tens of kilobytes of overflow pages per role looked up.
extern const std::string_view kCreateLookupIndexes;

// Lookups on columns that an old file may lack until the migrations add them:
// a round's completion-or-creation time, indexed by the very expression the
// dashboard's count of the week's interviews compares; and the rounds decided
// as a hire, and as a rejection, each a partial index whose condition is the
// very word-list test the dashboard's counts write. SQLite uses a partial
// index only for a query that repeats its condition, so the two texts change
// together or the counts fall back to reading every round.
// A candidate's row holds its resume and round summary, kilobytes that a
// count would read past: a candidate's role and pipeline stage are indexed by
// role, for the dashboard's counts of each role's candidates, and a
// candidate's role by candidate, for the hires' roles looked up in the order
// of the rounds.
extern const std::string_view kCreateIndexesOnMigratedColumns;

}  // namespace db

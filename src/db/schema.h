// The tables of quorel.db as a new file gets them.
#pragma once

#include <string_view>

namespace db {

// CREATE ... IF NOT EXISTS for roles, candidates, sessions, interview_scores
// (with its index), users, app_settings, role_permissions and audit_logs, in
// that order: existing tables keep their columns; the migrations add the rest.
extern const std::string_view kCreateTables;

// Lookups the every-start rewrites and the commands rely on; creating them
// changes no result.
extern const std::string_view kCreateLookupIndexes;

}  // namespace db

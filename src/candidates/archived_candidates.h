// The two lists of archived candidates: those with the archive flag set and
// the soft-deleted ones, latest lifecycle change (status_changed_at) first.
// Rejected candidates that are neither are not listed.
//
// Both take the database lock for their whole body and need the
// "archive_candidate" permission; they change nothing and audit nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "candidates/candidate.h"
#include "db/db_state.h"

namespace candidates {

Result<std::vector<Candidate>> list_archived_candidates(db::DbState& db);

// The role must exist (its reader's error otherwise), whatever its status.
Result<std::vector<Candidate>> list_archived_candidates_for_role(db::DbState& db, std::int64_t role_id);

}  // namespace candidates

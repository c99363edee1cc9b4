// The two read commands of candidates, and the two writes through which resume
// analysis leaves its result on a candidate. No permission is checked and no
// audit row written.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "candidates/candidate.h"
#include "db/db_state.h"

namespace candidates {

Result<Candidate> get_candidate(db::DbState& db, std::int64_t id);

// Every candidate of the role, whatever its state, newest first (the higher
// id first on equal times); [] for a role without candidates or no such role.
Result<std::vector<Candidate>> list_candidates_for_role(db::DbState& db, std::int64_t role_id);

// Stores both analyses as given and clears the analysis error. An unknown id
// changes nothing and succeeds. REQUIRES: the caller holds the database lock.
Result<void> update_candidate_sme_analysis(db::Connection& connection, std::int64_t candidate_id,
                                           std::string_view sme_analysis_json, std::string_view resume_analysis_json);

// Records why the last analysis failed; the stored analyses stay. An unknown
// id changes nothing and succeeds. REQUIRES: the caller holds the database lock.
Result<void> mark_candidate_analysis_pending(db::Connection& connection, std::int64_t candidate_id,
                                             std::string_view message);

}  // namespace candidates

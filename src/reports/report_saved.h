// "interview-report-saved": every window hears that a round's report is
// stored, with the round, its candidate and the role the round ran under, so
// that the views that show the round catch up with it. The page that asked
// for the report may have gone by then (its overlay was closed while the
// report was written), and with it the close that would have told the main
// window.
#pragma once

#include <cstdint>

#include "db/db_state.h"
#include "host/app_handle.h"

namespace reports {

// Sends "interview-report-saved" with {"reportId", "candidateId", "roleId"}:
// the round's id, its candidate's, and the round's role, the candidate's own
// when the round recorded none. An id that cannot be read (the database lock
// poisoned, the round gone) goes as null. Takes the database lock for one
// read. REQUIRES: the caller holds no database lock.
void announce_report_saved(host::AppHandle& app, db::DbState& db, std::int64_t session_id);

}  // namespace reports

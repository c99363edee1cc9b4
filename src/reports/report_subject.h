// What the interview report and the partial report both read before they ask
// the AI service: the round's id, its interviewer's permission, the round's
// cached context and its questions-asked log. The database lock is taken
// only around each read and never kept.
#pragma once

#include <cstdint>
#include <string_view>

#include "db/db_state.h"
#include "reports/report_prompts.h"
#include "suggestions/session_cache.h"

namespace reports {

struct ReportSubject {
  std::int64_t session_id = 0;
  // Everything but the transcript: role title, interviewer type and job
  // description from the round's cached context, and the dash lists of the
  // log's "asked" and "custom" entries.
  ReportPromptInputs prompt;
};

// session_id is decimal text. Needs "score_candidate" as the round's
// interviewer or an administrator. Errors: those of parse_session_id,
// require_session_owner_or_admin, load_or_build_cache and
// load_questions_asked, and "DB lock poisoned: {}".
Result<ReportSubject> read_report_subject(db::DbState& db, suggestions::SessionCache& cache,
                                          std::string_view session_id);

}  // namespace reports

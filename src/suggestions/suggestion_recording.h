// Writing an accepted suggestion into its round's questions-asked log, so
// that later suggestions do not repeat it and the overlay can mark what
// became of it.
#pragma once

#include <cstdint>

#include "db/db_state.h"
#include "suggestions/suggestion_result.h"

namespace suggestions {

// Appends a "suggested" entry with the question, the time now, and the
// suggestion's rationale and category. Takes the database lock itself and
// reads the log afresh under it, so an entry written since the suggestion
// began (a status change, another suggestion) is kept. Errors: "DB lock
// poisoned: ..." and those of reading and writing the log; nothing is written
// then.
Result<void> record_suggestion(db::DbState& db, std::int64_t session_id, const SuggestionResult& suggestion);

}  // namespace suggestions

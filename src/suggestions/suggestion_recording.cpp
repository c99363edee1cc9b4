/*
 * Appends a finished suggestion to its round's question log with the status "suggested" and the
 * current time, where the status functions can later find it by its text and the pacing check can
 * read its category.
 */
#include "suggestions/suggestion_recording.h"

#include <vector>

#include "sessions/questions_asked.h"
#include "text/value_normalizers.h"

namespace suggestions {

Result<void> record_suggestion(db::DbState& db, std::int64_t session_id, const SuggestionResult& suggestion) {
  // Held until the function returns, so a status change cannot land between load and save and be
  // overwritten.
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  db::Connection& connection = **locked;
  Result<std::vector<sessions::QuestionAskedEntry>> log = sessions::load_questions_asked(connection, session_id);
  if (!log) return error(log.error());
  log->push_back({suggestion.question, "suggested", text::chrono_like_now(), suggestion.rationale,
                  suggestion.category});
  return sessions::save_questions_asked(connection, session_id, *log);
}

}  // namespace suggestions

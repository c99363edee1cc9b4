/*
 * Gathers what a report prompt needs to know about one round. The id is parsed first, then the
 * permission is checked, and only then are the cached context and the question log read; the first
 * failure ends the run with its error. The two helpers that lock the database give the lock back
 * when they return, so load_or_build_cache, which receives the database state and not a
 * connection, is called while this code holds no lock.
 */
#include "reports/report_subject.h"

#include <vector>

#include "sessions/questions_asked.h"
#include "suggestions/context_lists.h"
#include "team/permissions.h"
#include "text/session_id.h"

namespace reports {
namespace {

// Copies the matches in log order. The comparison is exact, so "Asked" does not count as "asked".
std::vector<sessions::QuestionAskedEntry> entries_with_status(const std::vector<sessions::QuestionAskedEntry>& log,
                                                              std::string_view status) {
  std::vector<sessions::QuestionAskedEntry> kept;
  for (const sessions::QuestionAskedEntry& entry : log) {
    if (entry.status == status) kept.push_back(entry);
  }
  return kept;
}

Result<void> require_report_permission(db::DbState& db, std::int64_t session_id) {
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  Result<team::UserProfile> user = team::require_session_owner_or_admin(**locked, session_id, "score_candidate");
  if (!user) return error(user.error());
  return {};
}

Result<std::vector<sessions::QuestionAskedEntry>> read_questions_asked(db::DbState& db, std::int64_t session_id) {
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  return sessions::load_questions_asked(**locked, session_id);
}

}  // namespace

Result<ReportSubject> read_report_subject(db::DbState& db, suggestions::SessionCache& cache,
                                          std::string_view session_id) {
  Result<std::int64_t> id = text::parse_session_id(session_id);
  if (!id) return error(id.error());
  if (Result<void> allowed = require_report_permission(db, *id); !allowed) return error(allowed.error());
  Result<suggestions::SessionContextCache> context = suggestions::load_or_build_cache(db, cache, *id);
  if (!context) return error(context.error());
  Result<std::vector<sessions::QuestionAskedEntry>> log = read_questions_asked(db, *id);
  if (!log) return error(log.error());

  // Filled only after every read has succeeded, so a caller gets either a complete subject or an
  // error.
  ReportSubject subject;
  subject.session_id = *id;
  subject.prompt.role_title = std::move(context->role_title);
  subject.prompt.interviewer_type = std::move(context->interviewer_type);
  subject.prompt.jd_text = std::move(context->jd_text);
  // The log is read once and filtered twice, so both lists reflect the same state of it.
  subject.prompt.questions_asked = suggestions::format_list(entries_with_status(*log, "asked"));
  subject.prompt.custom_questions = suggestions::format_list(entries_with_status(*log, "custom"));
  return subject;
}

}  // namespace reports

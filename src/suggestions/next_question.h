// The next question for a running interview round, asked of the AI service
// from the round's cached context, its questions-asked log, the earlier
// rounds' questions, the recent conversation and the time left.
//
// An answer that repeats a question already asked, suggested or dismissed
// (similarity 0.7 or more) is asked for again once; one that mixes Arabic and
// Latin script is asked for again once in the round's language. The accepted
// question is appended to the round's log as "suggested". When the question
// bank is used up, or the model repeats itself twice, the reply is the
// wrap-up suggestion, made without the model (for a used-up bank) and never
// recorded.
//
// Runs as an asynchronous task. The database lock is taken three times, in
// short holds (the owner check, the log reads, the recording), and never
// across a request to the AI service or the building of the context cache.
#pragma once

#include <optional>
#include <stop_token>
#include <string>

#include "db/db_state.h"
#include "suggestions/session_cache.h"
#include "suggestions/suggestion_result.h"

namespace suggestions {

// session_id is decimal text ("Invalid session_id: {text}"). Needs
// "score_candidate" as the round's interviewer or an administrator. A blank
// recent_transcript reads "(no recent transcript)"; a blank
// previous_sessions_summary is replaced by the cached digest; company_context,
// when blank or absent, by the role's company text. Prints
// "GROQ: suggest_next_question (improved prompt)" before the first request and
// "GROQ: Suggested [{category}] {question} — topic: {topic} — phase: {phase}"
// once a suggestion is recorded. Errors: those of the id, the permission, the
// context cache, the log reads and the recording; "DB lock poisoned: ..."; the
// AI service's; "Invalid suggestion JSON: {cause}" and "Suggestion JSON missing
// question" for an unreadable first or repeat-retry answer (an unreadable
// language retry keeps the answer it was to replace).
Result<SuggestionResult> suggest_next_question(db::DbState& db, SessionCache& cache, const std::string& session_id,
                                               const std::string& recent_transcript,
                                               const std::string& previous_sessions_summary,
                                               const std::optional<std::string>& company_context,
                                               std::optional<double> elapsed_minutes, const std::stop_token& stop);

}  // namespace suggestions

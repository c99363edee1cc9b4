// What the interviewer did with the questions of a round: the round's
// questions-asked log read, and an entry's status changed (or a new entry
// added) when a question is asked, asked in the interviewer's own words,
// skipped or dismissed. Statuses are "asked", "custom", "skipped", "ignored"
// and "suggested". Session ids arrive as decimal text ("Invalid session_id: {text}").
//
// A status change holds the database lock from its permission check to its
// write, so it never interleaves with the recording step of a running suggestion.
#pragma once

#include <string>
#include <vector>

#include "db/db_state.h"
#include "sessions/questions_asked.h"

namespace suggestions {

// The round's log, oldest first. Needs "view_reports"; any such user may read
// any round.
Result<std::vector<sessions::QuestionAskedEntry>> list_question_history(db::DbState& db, const std::string& session_id);

// Gives the entry the question refers to the status (trimmed, lower-cased) and
// the time now, keeping its text, rationale and category: the newest entry
// whose normalised text equals the question's, else the newest one at least
// 0.9 similar to it. Without one, appends the trimmed question with empty
// rationale and category. Prints "DB: Question status={status} for session {id}".
// Refused before the database is touched: "question_text is required" for a
// blank question, "Invalid status: {status}" for another word. Needs
// "score_candidate" as the round's interviewer or an administrator.
Result<void> update_question_status(db::DbState& db, const std::string& session_id, const std::string& question_text,
                                    const std::string& status);

// update_question_status with the status "asked".
Result<void> record_question_asked(db::DbState& db, const std::string& session_id, const std::string& question_text);

// update_question_status with the status "custom": the interviewer's own question.
Result<void> record_custom_question(db::DbState& db, const std::string& session_id,
                                    const std::string& question_text);

}  // namespace suggestions

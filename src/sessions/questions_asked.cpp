/*
 * Moves a round's question log between its database column and a vector of entries. Loading reads
 * the column and hands the text to parse_questions_asked, which also serves callers that already
 * hold the text; saving writes the whole vector over what was stored.
 */
#include "sessions/questions_asked.h"

#include "json/json.h"
#include "sessions/session.h"
#include "text/text.h"

namespace sessions {

Result<std::vector<QuestionAskedEntry>> load_questions_asked(db::Connection& connection, std::int64_t session_id) {
  Result<std::string> stored = connection.query_row<std::string>(
      "SELECT questions_asked_json FROM sessions WHERE id = ?1", {session_id},
      [](const db::Row& row) { return row.text(0); });
  if (!stored) {
    return error("Failed to load questions_asked for session " + std::to_string(session_id) + ": " + stored.error());
  }
  Result<std::vector<QuestionAskedEntry>> entries = parse_questions_asked(*stored);
  if (!entries) return error("Invalid questions_asked_json: " + entries.error());
  return entries;
}

Result<std::vector<QuestionAskedEntry>> parse_questions_asked(std::string_view stored) {
  // Blank text is not valid JSON, so without this test a round with an empty column would fail to
  // load.
  if (text::is_blank(stored)) return std::vector<QuestionAskedEntry>{};
  return json::from_text<std::vector<QuestionAskedEntry>>(stored);
}

Result<void> save_questions_asked(db::Connection& connection, std::int64_t session_id,
                                  const std::vector<QuestionAskedEntry>& entries) {
  const std::string log = json::to_text(entries);
  Result<std::int64_t> changed =
      connection.execute("UPDATE sessions SET questions_asked_json = ?1 WHERE id = ?2", {log, session_id});
  if (!changed) return error("Failed to save questions_asked: " + changed.error());
  // An UPDATE that matches no row still succeeds, with a count of 0. SQLite counts matched rows,
  // so saving an unchanged log gives 1 and passes.
  if (*changed == 0) return error(session_not_found(session_id));
  return {};
}

}  // namespace sessions

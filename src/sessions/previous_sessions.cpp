/*
 * Builds one text from a candidate's finished rounds by stepping through a query and turning each
 * row into an entry. The score comes from parsed JSON and the summary is cut by characters, not
 * bytes. Unreadable scores merely change the wording of an entry, while a database or column error
 * ends the whole digest with an error.
 */
#include "sessions/previous_sessions.h"

#include <algorithm>

#include "json/json.h"
#include "text/decimal.h"
#include "text/text.h"
#include "text/utf8.h"

namespace sessions {
namespace {

// NULLIF turns an empty summary into NULL so that COALESCE moves on to the next column;
// ai_summary_text is the last resort and is taken as it is. A NULL ?2 switches the exclusion off,
// so all the candidate's finished, unarchived rounds are read.
constexpr std::string_view kSelectFinishedRounds =
    "SELECT session_number, final_scores_json, decision, "
    "COALESCE(NULLIF(previous_session_summary, ''), NULLIF(transcript_summary, ''), ai_summary_text) "
    "FROM sessions WHERE candidate_id = ?1 AND completed_at != '' AND archived_at = '' "
    "AND (?2 IS NULL OR id != ?2) ORDER BY session_number ASC";

constexpr std::size_t kSummaryCharacters = 700;

// "3.8/5" for an overall of 3.75, with a full stop whatever the locale.
std::string score_text(std::string_view final_scores_json) {
  // Malformed text, a non-object and a missing or non-numeric overall all end as "unscored", so
  // one bad score cannot fail the digest. {"overall": "4"} is unscored too, because its value is a
  // string.
  const Result<nlohmann::json> scores = json::parse(final_scores_json);
  if (!scores || !scores->is_object()) return "unscored";
  const auto overall = scores->find("overall");
  if (overall == scores->end() || !overall->is_number()) return "unscored";
  return text::fixed_decimals(overall->get<double>(), 1) + "/5";
}

// The first count characters of text; a byte that starts no valid sequence
// counts as one character.
std::string_view first_characters(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t taken = 0; taken < count && at < text.size(); ++taken) {
    // The minimum of 1 steps over an invalid byte; with a step of 0 the cut would stall there and
    // lose the rest. For "éab" and a count of 2, at goes 0, 2, 3 and the result is "éa".
    at += std::max<std::size_t>(text::utf8_sequence_length(text, at), 1);
  }
  return text.substr(0, at);
}

// Round 2 with an overall of 3.75, decision "hire" and summary "Solid" gives "Round 2 · 3.8/5 ·
// hire", a line break, then "Solid".
Result<std::string> round_entry(const db::Row& row) {
  const Result<std::int64_t> number = row.integer(0);
  if (!number) return error(number.error());
  const Result<std::string> scores_json = row.text(1);
  const Result<std::string> decision = row.text(2);
  const Result<std::string> summary_text = row.text(3);
  // The list holds pointers because an initializer list of values would copy each result.
  for (const Result<std::string>* value : {&scores_json, &decision, &summary_text}) {
    if (!*value) return error(value->error());
  }
  std::string entry = "Round " + std::to_string(*number) + " \u00B7 " + score_text(*scores_json);
  if (!text::is_blank(*decision)) entry += " \u00B7 " + *decision;
  // Trimming comes before the cut, so leading white space uses up none of the allowed characters.
  const std::string_view summary = first_characters(text::trim(*summary_text), kSummaryCharacters);
  if (!summary.empty()) {
    entry += '\n';
    entry += summary;
  }
  return entry;
}

}  // namespace

Result<std::string> previous_sessions_summary(db::Connection& connection, std::int64_t candidate_id,
                                              std::optional<std::int64_t> excluded_session_id) {
  Result<db::Statement> statement = connection.prepare(kSelectFinishedRounds);
  if (!statement) return error("Failed to prepare previous sessions: " + statement.error());
  if (Result<void> bound = statement->bind({candidate_id, db::nullable(excluded_session_id)}); !bound) {
    return error("Failed to query previous sessions: " + bound.error());
  }
  std::string digest;
  bool any_round = false;
  for (;;) {
    const Result<bool> has_row = statement->step();
    if (!has_row) return error("Failed to query previous sessions: " + has_row.error());
    if (!*has_row) break;
    Result<std::string> entry = round_entry(statement->row());
    if (!entry) return error("Failed to read previous sessions: " + entry.error());
    // The break goes before each entry but the first, which leaves none at the end.
    if (any_round) digest += '\n';
    digest += *entry;
    any_round = true;
  }
  if (!any_round) return std::string("No previous completed sessions");
  return digest;
}

}  // namespace sessions

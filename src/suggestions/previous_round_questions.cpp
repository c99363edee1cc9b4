/*
 * Gathers the questions already put to a candidate in two queries: the first turns a session id
 * into a candidate and a round number, the second walks that candidate's lower-numbered rounds.
 * Each log is parsed and passed through one filter, which shares a set of normalised texts across
 * the whole walk, so a repeat is caught between rounds as well as within one. A database error
 * ends the load with no partial list, while a log that does not parse costs only its own round.
 */
#include "suggestions/previous_round_questions.h"

#include <iostream>
#include <string>
#include <unordered_set>
#include <utility>

#include "suggestions/text_similarity.h"

namespace suggestions {
namespace {

constexpr std::string_view kCurrentRound = "SELECT candidate_id, session_number FROM sessions WHERE id = ?1";
// The ascending order decides which duplicate survives, because the filter keeps the first entry
// it meets; id settles the order of rounds that share a number.
constexpr std::string_view kEarlierLogs =
    "SELECT id, questions_asked_json FROM sessions WHERE candidate_id = ?1 AND session_number < ?2 "
    "ORDER BY session_number ASC, id ASC";

struct RoundPlace {
  std::int64_t candidate_id = 0;
  std::int64_t session_number = 0;
};

// Keeps the asked and own questions of one earlier log not seen before.
void keep_new_questions(std::vector<sessions::QuestionAskedEntry>& log, std::unordered_set<std::string>& seen,
                        std::vector<sessions::QuestionAskedEntry>& kept) {
  for (sessions::QuestionAskedEntry& entry : log) {
    if (entry.status != "asked" && entry.status != "custom") continue;
    std::string normalized = normalize_text(entry.text);
    // insert gives false in second when the text is already in the set, so one call both tests and
    // records it.
    if (normalized.empty() || !seen.insert(std::move(normalized)).second) continue;
    // The entry is moved out, so the caller must not read its log again after this call.
    kept.push_back(std::move(entry));
  }
}

}  // namespace

Result<std::vector<sessions::QuestionAskedEntry>> load_previous_session_questions(db::Connection& connection,
                                                                                  std::int64_t session_id) {
  const Result<RoundPlace> place =
      connection.query_row<RoundPlace>(kCurrentRound, {session_id}, [](const db::Row& row) -> Result<RoundPlace> {
        const Result<std::int64_t> candidate_id = row.integer(0);
        if (!candidate_id) return error(candidate_id.error());
        const Result<std::int64_t> number = row.integer(1);
        if (!number) return error(number.error());
        return RoundPlace{*candidate_id, *number};
      });
  if (!place) return error("Failed to load current session for deduplication: " + place.error());

  Result<db::Statement> statement = connection.prepare(kEarlierLogs);
  if (!statement) return error("Failed to prepare previous session questions: " + statement.error());
  if (Result<void> bound = statement->bind({place->candidate_id, place->session_number}); !bound) {
    return error("Failed to query previous session questions: " + bound.error());
  }

  std::vector<sessions::QuestionAskedEntry> kept;
  std::unordered_set<std::string> seen;
  // first only chooses the wording of a failure: the first step is reported as the query failing,
  // later ones as a failed read.
  for (bool first = true;; first = false) {
    const Result<bool> stepped = statement->step();
    if (!stepped) {
      return error(std::string(first ? "Failed to query previous session questions: "
                                     : "Failed to read previous session questions: ") +
                   stepped.error());
    }
    // A step that yields false means no rows are left; with no earlier rounds this happens at once
    // and the result is an empty list.
    if (!*stepped) break;
    const db::Row row = statement->row();
    const Result<std::int64_t> id = row.integer(0);
    if (!id) return error("Failed to read previous session questions: " + id.error());
    const Result<std::string> stored = row.text(1);
    if (!stored) return error("Failed to read previous session questions: " + stored.error());

    Result<std::vector<sessions::QuestionAskedEntry>> log = sessions::parse_questions_asked(*stored);
    if (!log) {
      std::cerr << "SUGGEST: Ignoring invalid questions_asked_json for previous session " << *id << ": " << log.error()
                << std::endl;
      continue;
    }
    keep_new_questions(*log, seen, kept);
  }
  return kept;
}

}  // namespace suggestions

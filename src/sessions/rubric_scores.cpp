/*
 * Saves and lists the ratings given to single questions of a round. A save passes plain input
 * checks and a category lookup before as_round_owner runs the upsert, so bad input costs no
 * database work. Reading goes through one query and one row mapper, whose column numbers must
 * agree. The locked fetch can be used by code that already has a connection, and the
 * permission-checked command wraps it.
 */
#include "sessions/rubric_scores.h"

#include <algorithm>
#include <array>
#include <utility>

#include "sessions/round_owner.h"
#include "sessions/session.h"
#include "team/permitted.h"
#include "text/text.h"

namespace sessions {
namespace {

constexpr std::string_view kCategoryRefused =
    "Category must be Technical, Communication, Culture Fit, Leadership, or Problem Solving";

// The stored category of a normalised category text.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kCategories = {{
    {"technical", "Technical"},
    {"communication", "Communication"},
    {"communications", "Communication"},
    {"culture", "Culture Fit"},
    {"cultural", "Culture Fit"},
    {"culture fit", "Culture Fit"},
    {"leadership", "Leadership"},
    {"problem solving", "Problem Solving"},
}};

// Returns the stored spelling, so that one category is never saved under two texts. " Culture-Fit
// " becomes "culture fit" and is stored as "Culture Fit". Trimming comes before the replacement,
// so "culture_" becomes "culture " with a trailing space, matches no entry and is refused.
Result<std::string> canonical_category(std::string_view category) {
  std::string normalised = text::ascii_lowercase(text::trim(category));
  std::replace_if(normalised.begin(), normalised.end(), [](char c) { return c == '-' || c == '_'; }, ' ');
  for (const auto& [written, stored] : kCategories) {
    if (normalised == written) return std::string(stored);
  }
  return error(std::string(kCategoryRefused));
}

// SQLite accepts this conflict target only if a unique constraint covers exactly these two
// columns. The update sets asked_at itself because a column default applies to inserts alone.
constexpr std::string_view kUpsert =
    "INSERT INTO interview_scores (session_id, question_text, category, score, rationale) "
    "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT(session_id, question_text) DO UPDATE SET "
    "category = excluded.category, score = excluded.score, rationale = excluded.rationale, "
    "asked_at = datetime('now')";

// Times from datetime('now') have whole seconds, so ratings saved within one second tie and id
// decides their order.
constexpr std::string_view kRoundScores =
    "SELECT id, session_id, question_text, category, score, COALESCE(rationale, ''), asked_at "
    "FROM interview_scores WHERE session_id = ?1 ORDER BY datetime(asked_at) ASC, id ASC";

// Column numbers follow the select list of kRoundScores, so a change there must be made here too.
// Member pointers let one loop fill all fields of the same type; the score is read apart because
// its field is narrower than the integer read.
Result<RubricScore> read_rubric_score(const db::Row& row) {
  RubricScore score;
  for (auto [index, field] : {std::pair{0, &RubricScore::id}, std::pair{1, &RubricScore::session_id}}) {
    Result<std::int64_t> value = row.integer(index);
    if (!value) return error(value.error());
    score.*field = *value;
  }
  Result<std::int64_t> rating = row.integer(4);
  if (!rating) return error(rating.error());
  score.score = static_cast<std::int32_t>(*rating);  // the table's CHECK keeps it within 1 to 5
  for (auto [index, field] : {std::pair{2, &RubricScore::question_text}, std::pair{3, &RubricScore::category},
                              std::pair{5, &RubricScore::rationale}, std::pair{6, &RubricScore::asked_at}}) {
    Result<std::string> value = row.text(index);
    if (!value) return error(value.error());
    score.*field = std::move(*value);
  }
  return score;
}

}  // namespace

Result<void> save_rubric_score(db::DbState& db, std::int64_t session_id, const std::string& question_text,
                               const std::string& category, std::int32_t score,
                               const std::optional<std::string>& rationale) {
  const std::string question(text::trim(question_text));
  if (question.empty()) return error("Question text is required");
  if (score < 1 || score > 5) return error("Rubric score must be between 1 and 5");
  Result<std::string> stored_category = canonical_category(category);
  if (!stored_category) return error(stored_category.error());

  return as_round_owner<void>(db, session_id, "score_candidate",
                              [&](db::Connection& connection, const team::UserProfile&) -> Result<void> {
    // An absent rationale and a blank one are both stored as an empty text, so rating a question
    // again without a rationale erases the earlier one.
    const std::string reason = rationale ? std::string(text::trim(*rationale)) : std::string();
    Result<std::int64_t> saved = connection.execute(
        kUpsert, {session_id, question, *stored_category, std::int64_t{score}, reason});
    if (!saved) return error("Failed to save rubric score: " + saved.error());
    return {};
  });
}

Result<std::vector<RubricScore>> fetch_session_rubric_scores(db::Connection& connection, std::int64_t session_id) {
  Result<db::Statement> query = connection.prepare(kRoundScores);
  if (!query) return error("Failed to prepare rubric scores: " + query.error());
  if (Result<void> bound = query->bind({session_id}); !bound) {
    return error("Failed to query rubric scores: " + bound.error());
  }
  std::vector<RubricScore> scores;
  for (;;) {
    Result<bool> has_row = query->step();
    if (!has_row) return error("Failed to read rubric scores: " + has_row.error());
    // The end of the rows is the only successful exit; an error on a later row drops the ratings
    // gathered so far.
    if (!*has_row) return scores;
    Result<RubricScore> score = read_rubric_score(query->row());
    if (!score) return error("Failed to read rubric scores: " + score.error());
    scores.push_back(std::move(*score));
  }
}

Result<std::vector<RubricScore>> get_session_rubric_scores(db::DbState& db, std::int64_t session_id) {
  return team::as_permitted<std::vector<RubricScore>>(
      db, "view_reports",
      [&](db::Connection& connection, const team::UserProfile&) -> Result<std::vector<RubricScore>> {
        // The ratings query gives an empty list both for an unknown round and for one without
        // ratings, so the round is read first to tell them apart. The session itself is not used,
        // but a row that cannot be mapped also ends the command here.
        if (Result<Session> session = fetch_session(connection, session_id); !session) {
          return error(session.error());
        }
        return fetch_session_rubric_scores(connection, session_id);
      });
}

}  // namespace sessions

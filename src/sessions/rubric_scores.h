// Ratings of single questions in a round: a score from 1 to 5 in one of five
// rubric categories, with an optional rationale. One row of interview_scores
// per round and question text, so rating a question again replaces its
// rating. Ratings live as long as their round.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/db_state.h"
#include "json/record.h"

namespace sessions {

struct RubricScore {
  std::int64_t id = 0;
  std::int64_t session_id = 0;
  std::string question_text;
  std::string category;  // Technical, Communication, Culture Fit, Leadership or Problem Solving
  std::int32_t score = 0;
  std::string rationale;  // "" when none
  std::string asked_at;   // the latest save, as SQLite's datetime text
};

// Stores a rating of question_text (trimmed). Before any database work, in
// this order: a blank question is refused with "Question text is required", a
// score outside 1 to 5 with "Rubric score must be between 1 and 5", and a
// category that is not a rubric category with "Category must be Technical,
// Communication, Culture Fit, Leadership, or Problem Solving"; so a refused
// input is refused even for a user without the permission. A category is read
// trimmed, A-Z lower-cased and each "-" or "_" made a space, with no second
// trim; "communications", "culture" and "cultural" are accepted as synonyms.
// Then the round's interviewer or an administrator (action "score_candidate")
// may save; a new rating of the same question keeps its row and id, and moves
// it last in the round's list. A database error, such as an administrator's
// rating of a round without a row, reads "Failed to save rubric score: {cause}".
// Writes no audit row and changes neither the round nor its candidate.
Result<void> save_rubric_score(db::DbState& db, std::int64_t session_id, const std::string& question_text,
                               const std::string& category, std::int32_t score,
                               const std::optional<std::string>& rationale);

// The round's ratings, oldest save first (ties by id); [] when none.
// REQUIRES: the caller holds the database lock.
Result<std::vector<RubricScore>> fetch_session_rubric_scores(db::Connection& connection, std::int64_t session_id);

// fetch_session_rubric_scores for a user who may view reports ("view_reports"),
// of a round that exists: an unknown id gets fetch_session's error, not [].
Result<std::vector<RubricScore>> get_session_rubric_scores(db::DbState& db, std::int64_t session_id);

}  // namespace sessions

template <>
struct json::Record<sessions::RubricScore> {
  using R = sessions::RubricScore;
  static constexpr std::string_view name = "RubricScore";
  static constexpr auto fields = std::make_tuple(
      json::required("id", &R::id), json::required("session_id", &R::session_id),
      json::required("question_text", &R::question_text), json::required("category", &R::category),
      json::required("score", &R::score), json::required("rationale", &R::rationale),
      json::required("asked_at", &R::asked_at));
};

// The rules every new interview round follows, whether it is started with
// questions from the AI service or created from the role's stored bank: who
// may get a round, its number and type, its questions, and the one write that
// opens it.
//
// None of these functions locks: the caller holds the database lock and
// passes its connection.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "candidates/candidate.h"
#include "db/sqlite.h"
#include "roles/roles.h"
#include "team/user_profile.h"

namespace sessions {

// "screening", "technical", "culture", "final" or "custom" from the requested
// text (trimmed, ASCII case ignored, with a few synonyms); anything else is
// "technical" from round 2 on and "screening" before.
std::string normalize_session_type(std::string_view requested, std::int64_t round_number);

// The candidate and the role it applies for, as a new round will record them.
struct RoundSubjects {
  candidates::Candidate candidate;
  roles::Role role;
};

// Reads the candidate and its role; refuses a closed or deleted role ("Closed
// or deleted roles are read-only") and a soft-deleted candidate ("Archived
// candidates cannot start interviews"). Reader errors come unchanged.
Result<RoundSubjects> read_round_subjects(db::Connection& connection, std::int64_t candidate_id);

// "This candidate already has an interview in progress" while the candidate
// has an unarchived round in progress; a failed query is failure_prefix
// followed by the database's text.
Result<void> require_no_round_in_progress(db::Connection& connection, std::int64_t candidate_id,
                                          std::string_view failure_prefix);

// One more than the highest round number the candidate ever had (archived and
// completed rounds count), 1 for the first.
Result<std::int64_t> next_round_number(db::Connection& connection, std::int64_t candidate_id);

// The role's stored bank for the question mode: the interviewer's, the
// recruiter's, else the hiring manager's; the general bank when that one is
// blank or an empty list. Returned untrimmed.
std::string role_bank_for_question_mode(const roles::Role& role, std::string_view question_mode);

// The requested name trimmed, or the user's stored name when it is absent or blank.
std::string interviewer_name_for(const std::optional<std::string>& requested, const team::UserProfile& user);

// The language and length of a round that is started to be run live.
struct RoundPlan {
  std::string suggestion_language;  // ar or en
  double planned_duration_minutes = 0;
};

struct NewRound {
  std::int64_t candidate_id = 0;
  std::int64_t role_id = 0;
  std::int64_t interviewer_id = 0;
  std::string interviewer_name;
  std::string interviewer_type;  // the user's own team role
  std::string question_mode;
  std::string session_type;
  std::string question_bank_snapshot_json;
  std::int64_t session_number = 0;
  // Without a plan the language and length columns keep their table defaults.
  std::optional<RoundPlan> plan;
};

// Inserts the round in progress, moves the candidate (unless soft-deleted) to
// the stage "in_progress" and refreshes its cached round history, all or
// nothing; replies with the new round's id. Errors: "Failed to create
// session: {}", "Failed to update candidate status: {}" or the refresh's own.
Result<std::int64_t> open_round(db::Connection& connection, const NewRound& round);

}  // namespace sessions

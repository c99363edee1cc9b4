/*
 * Starts a round in two locked stretches with the AI request between them.
 * prepare_question_request checks the request and copies out what the service needs,
 * candidate_specific_bank asks for questions with no lock held, and open_started_round locks
 * again, reads fresh rows and writes the round. Rows may change during the gap, so a reference to
 * database data must not cross it: QuestionRequest owns its values. If the service fails, the
 * start goes on with the role's stored bank.
 */
#include "sessions/round_start.h"

#include <iostream>
#include <utility>
#include <vector>

#include "ai/question_generation.h"
#include "sessions/interview_context_builder.h"
#include "sessions/previous_sessions.h"
#include "sessions/round_opening.h"
#include "team/audit.h"
#include "team/interviewer_type.h"
#include "team/permissions.h"
#include "text/log_line.h"
#include "text/value_normalizers.h"

namespace sessions {
namespace {

// What the page asked for besides the candidate.
struct RequestedRound {
  // Text as the page sent it. Empty stands for no request, and normalize_session_type then chooses
  // by round number.
  std::string session_type;
  std::optional<std::string> interviewer_name;
  std::string suggestion_language;
  std::optional<double> planned_duration_minutes;
};

// What the request to the AI service is made of, read in the first stretch.
struct QuestionRequest {
  team::UserProfile user;
  // Held by value, as is the résumé text, so the service can be asked after the lock is gone.
  ai::RoleProfile profile;
  std::string resume_text;
  std::string question_mode;
};

// The lock ends when this returns. Checking here, before the service is asked, spares a slow
// request for a start that would be refused anyway.
Result<QuestionRequest> prepare_question_request(db::DbState& db, std::int64_t candidate_id) {
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  db::Connection& connection = **locked;
  Result<team::UserProfile> user = team::require_permission(connection, "start_interview");
  if (!user) return error(user.error());
  Result<RoundSubjects> subjects = read_round_subjects(connection, candidate_id);
  if (!subjects) return error(subjects.error());
  if (Result<void> free = require_no_round_in_progress(connection, candidate_id, "Failed to check active sessions: ");
      !free) {
    return error(free.error());
  }
  Result<std::string> mode = team::effective_interviewer_type(connection, *user);
  if (!mode) return error(mode.error());
  // The résumé text is moved out of the candidate, which is harmless as the subjects end here and
  // the second stretch reads its own.
  return QuestionRequest{std::move(*user), roles::cached_role_profile(subjects->role),
                         std::move(subjects->candidate.resume_text), std::move(*mode)};
}

// The candidate-specific bank as stored JSON, or nothing when the service
// could not supply one: the round then takes the role's bank.
Result<std::optional<std::string>> candidate_specific_bank(const QuestionRequest& request,
                                                           const std::stop_token& stop) {
  Result<std::vector<ai::UniversalQuestion>> questions =
      ai::generate_questions_internal(request.profile, request.resume_text, request.question_mode, stop);
  // This failure is logged and turned into a successful result without a bank, so the caller can
  // tell it from the error below, which ends the start.
  if (!questions) {
    std::cerr << text::log_line("GROQ: Candidate-specific questions unavailable; using cached bank: " +
                                questions.error())
              << std::endl;
    return std::optional<std::string>();
  }
  Result<std::string> bank = ai::questions_to_json(ai::universal_to_interview_questions(*questions));
  if (!bank) return error(bank.error());
  return std::optional<std::string>(std::move(*bank));
}

// The round's start time as stored; the current Unix seconds when it cannot be read.
std::string read_start_time(db::Connection& connection, std::int64_t session_id) {
  // NULLIF turns an empty started_at into NULL, so that COALESCE moves on to created_at.
  Result<std::string> started = connection.query_row<std::string>(
      "SELECT COALESCE(NULLIF(started_at, ''), created_at) FROM sessions WHERE id = ?1", {session_id},
      [](const db::Row& row) { return row.text(0); });
  // The round is already committed when this runs, so a failed read gives a substitute time and
  // not an error.
  return started ? std::move(*started) : text::chrono_like_now();
}

// The second stretch: everything the first one checked is checked again on
// fresh rows, then the round is numbered and written.
Result<InterviewContext> open_started_round(db::DbState& db, std::int64_t candidate_id,
                                            const RequestedRound& requested, const QuestionRequest& request,
                                            const std::optional<std::string>& specific_bank) {
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  db::Connection& connection = **locked;
  Result<RoundSubjects> subjects = read_round_subjects(connection, candidate_id);
  if (!subjects) return error(subjects.error());
  // These names refer into subjects, which must stay alive and unmoved until the context has been
  // built from them.
  const auto& [candidate, role] = *subjects;
  // Another start for the same candidate may have finished while the service was answering; this
  // check keeps a second open round from being written.
  if (Result<void> free = require_no_round_in_progress(connection, candidate_id, "Failed to recheck active sessions: ");
      !free) {
    return error(free.error());
  }
  // The lock is held from here through open_round, so another start that goes through it cannot
  // compute the same number in between.
  Result<std::int64_t> number = next_round_number(connection, candidate_id);
  if (!number) return error(number.error());
  // The order matters: the type may depend on the number, and the planned length depends on the
  // type. With no type requested, number 2 gives "technical", and the length is normalized for
  // that type.
  const std::string type = normalize_session_type(requested.session_type, *number);
  const RoundPlan plan{round_suggestion_language(requested.suggestion_language, candidate, role),
                       text::normalize_planned_duration_minutes(requested.planned_duration_minutes, type)};

  std::string snapshot = specific_bank ? *specific_bank : role_bank_for_question_mode(role, request.question_mode);
  // Has to happen before the snapshot is moved into NewRound. A parse error does not stop the
  // start: the text is stored as it is and the context gets an empty question list.
  Result<std::vector<ai::InterviewQuestion>> questions = ai::parse_questions_json(snapshot);
  // Read before open_round, so the new round is not yet among the stored ones and an error here
  // leaves nothing written.
  Result<std::string> digest = previous_sessions_summary(connection, candidate_id, std::nullopt);
  if (!digest) return error(digest.error());

  const std::string interviewer_name = interviewer_name_for(requested.interviewer_name, request.user);
  Result<std::int64_t> session_id =
      open_round(connection, NewRound{candidate_id, role.id, request.user.id, interviewer_name, request.user.role,
                                      request.question_mode, type, std::move(snapshot), *number, plan});
  if (!session_id) return error(session_id.error());
  std::string started_at = read_start_time(connection, *session_id);
  // Follows the commit, so only a round that exists is audited, with its type as the detail.
  team::audit_action(connection, request.user, "start_interview", "session", *session_id, type);
  std::cout << text::log_line("DB: Started interview session " + std::to_string(*session_id) + " for candidate " +
                              std::to_string(candidate_id) + " (" + candidate.name + ")")
            << std::endl;

  InterviewContext context = context_from_records(
      candidate, role, questions ? std::move(*questions) : std::vector<ai::InterviewQuestion>{},
      plan.suggestion_language);
  // These fields repeat the values given to open_round, so the context agrees with the stored row
  // without reading it back.
  context.session_id = *session_id;
  context.interviewer_type = request.user.role;
  context.question_mode = request.question_mode;
  context.interviewer_name = interviewer_name;
  context.session_type = type;
  context.session_number = *number;
  context.started_at = std::move(started_at);
  context.target_duration_minutes = plan.planned_duration_minutes;
  context.previous_sessions_summary = std::move(*digest);
  return context;
}

}  // namespace

Result<InterviewContext> start_interview_session(db::DbState& db, std::int64_t candidate_id,
                                                 const std::optional<std::string>& session_type,
                                                 const std::optional<std::string>& interviewer_name,
                                                 const std::optional<std::string>& suggestion_language,
                                                 std::optional<double> planned_duration_minutes,
                                                 const std::stop_token& stop) {
  Result<QuestionRequest> request = prepare_question_request(db, candidate_id);
  if (!request) return error(request.error());

  // Other commands can use the database during this wait, since the first stretch has released its
  // lock.
  Result<std::optional<std::string>> specific_bank = candidate_specific_bank(*request, stop);
  if (!specific_bank) return error(specific_bank.error());
  // A failed generation comes back as a missing bank, not as an error, so without this test a
  // cancelled request could go on and open a round with the role's bank. The token is not looked
  // at after this point: once the second stretch begins, it runs to its end.
  if (stop.stop_requested()) return error("the request was cancelled");

  const RequestedRound requested{session_type.value_or(""), interviewer_name, suggestion_language.value_or(""),
                                 planned_duration_minutes};
  return open_started_round(db, candidate_id, requested, *request, *specific_bank);
}

}  // namespace sessions

/*
 * Rebuilds the context of an unfinished round under one lock. The user's right to the round is
 * checked first, then the round is loaded and refused if finished or archived, and only then are
 * candidate, role, questions and the digest of previous sessions gathered. An error in any of
 * these reads ends the call, except for unreadable questions, which fall back.
 */
#include "sessions/round_resume.h"

#include <iostream>
#include <vector>

#include "sessions/interview_context_builder.h"
#include "sessions/previous_sessions.h"
#include "sessions/session.h"
#include "team/permissions.h"
#include "text/text.h"

namespace sessions {
namespace {

// The round's snapshot, else the role's general bank, else no questions.
std::vector<ai::InterviewQuestion> resumed_questions(const Session& session, const roles::Role& role) {
  // The choice depends on whether the text parses: the role's bank is tried only when the snapshot
  // gives an error, so the round normally keeps the questions it was opened with.
  if (Result<std::vector<ai::InterviewQuestion>> snapshot =
          ai::parse_questions_json(session.question_bank_snapshot_json);
      snapshot) {
    return std::move(*snapshot);
  }
  if (Result<std::vector<ai::InterviewQuestion>> bank = ai::parse_questions_json(role.question_bank_json); bank) {
    return std::move(*bank);
  }
  return {};
}

}  // namespace

Result<InterviewContext> resume_interview_session(db::DbState& db, std::int64_t session_id) {
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  db::Connection& connection = **locked;
  if (Result<team::UserProfile> user = team::require_session_owner_or_admin(connection, session_id, "start_interview");
      !user) {
    return error(user.error());
  }
  Result<Session> session = fetch_session(connection, session_id);
  if (!session) return error(session.error());
  // The end time decides here, not the status, and one made of blanks counts as none.
  if (!text::is_blank(session->completed_at)) return error("This interview is already completed");
  // Blanks in archived_at still mark an archived round.
  if (session->status == "archived" || !session->archived_at.empty()) {
    return error("Archived sessions cannot be resumed");
  }
  Result<candidates::Candidate> candidate = candidates::fetch_candidate(connection, session->candidate_id);
  if (!candidate) return error(candidate.error());
  // A role id below 1 means the round has none recorded: with 0 on the round and 7 on the
  // candidate, role 7 is read.
  Result<roles::Role> role =
      roles::fetch_role(connection, session->role_id >= 1 ? session->role_id : candidate->role_id);
  if (!role) return error(role.error());
  std::vector<ai::InterviewQuestion> questions = resumed_questions(*session, *role);
  std::cout << "DB: Resuming interview session " << session_id << " for candidate " << candidate->id << std::endl;

  const std::string language = round_suggestion_language(session->suggestion_language, *candidate, *role);
  Result<std::string> digest = previous_sessions_summary(connection, candidate->id, session_id);
  if (!digest) return error(digest.error());

  // The builder takes over the questions, so the local vector must not be used afterwards. The
  // fields set below come from the stored round, so the context shows the interviewer, mode and
  // type recorded at the opening, even when an administrator resumes it.
  InterviewContext context = context_from_records(*candidate, *role, std::move(questions), language);
  context.session_id = session_id;
  context.interviewer_type = session->interviewer_type;
  context.question_mode = session->question_mode;
  context.interviewer_name = session->interviewer_name;
  context.session_type = session->session_type;
  context.session_number = session->session_number;
  context.started_at = session->started_at;
  context.target_duration_minutes = session->planned_duration_minutes;
  context.previous_sessions_summary = std::move(*digest);
  return context;
}

}  // namespace sessions

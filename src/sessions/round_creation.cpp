/*
 * Opens a candidate's next round in one pass under a single lock: subjects are read, a round in
 * progress is ruled out, number, type and question mode are settled, and open_round writes the
 * result. Each check returns its error before that write, so a refused request leaves the sessions
 * table as it was.
 */
#include "sessions/round_creation.h"

#include "sessions/round_opening.h"
#include "team/audit.h"
#include "team/interviewer_type.h"
#include "team/permitted.h"

namespace sessions {

Result<std::int64_t> create_session(db::DbState& db, std::int64_t candidate_id, std::int64_t session_number,
                                    const std::string& session_type,
                                    const std::optional<std::string>& interviewer_name) {
  return team::as_permitted<std::int64_t>(
      db, "start_interview", [&](db::Connection& connection, const team::UserProfile& user) -> Result<std::int64_t> {
        Result<RoundSubjects> subjects = read_round_subjects(connection, candidate_id);
        if (!subjects) return error(subjects.error());
        if (Result<void> free =
                require_no_round_in_progress(connection, candidate_id, "Failed to check active sessions: ");
            !free) {
          return error(free.error());
        }
        Result<std::int64_t> next = next_round_number(connection, candidate_id);
        if (!next) return error(next.error());
        // With two rounds on record *next is 3: a request for 3, 0 or -1 goes on, while 2 or 4 is
        // refused.
        if (session_number >= 1 && session_number != *next) {
          return error("Next interview must be Round " + std::to_string(*next));
        }
        const std::string type = normalize_session_type(session_type, *next);
        Result<std::string> mode = team::effective_interviewer_type(connection, user);
        if (!mode) return error(mode.error());

        // The closing std::nullopt is the plan, which makes open_round choose the INSERT that
        // leaves out the language and length columns.
        Result<std::int64_t> session_id = open_round(
            connection, NewRound{candidate_id, subjects->role.id, user.id, interviewer_name_for(interviewer_name, user),
                                 user.role, *mode, type, role_bank_for_question_mode(subjects->role, *mode), *next,
                                 std::nullopt});
        if (!session_id) return error(session_id.error());
        // Reached only once the round is committed, so a failed opening is not audited as a start.
        team::audit_action(connection, user, "start_interview", "session", *session_id, type);
        return session_id;
      });
}

}  // namespace sessions

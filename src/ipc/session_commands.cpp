/*
 * Binds the round commands to functions in sessions, all of them synchronous and all working on
 * the one database state.
 */
#include "ipc/command_table.h"
#include "sessions/round_archive.h"
#include "sessions/round_ending.h"
#include "sessions/round_reads.h"

namespace ipc {

// Reading interview rounds, ending them and moving them in and out of the
// archive.
std::vector<Command> session_commands() {
  const State<db::DbState> database{"db"};
  // A 64-bit integer, whereas the suggestion commands declare the same argument name as text: a
  // caller sends 12 here and "12" there.
  const Arg<std::int64_t> session_id{"sessionId"};
  // end_interview_session takes a whole input record; end_interview_early needs no more than the
  // round's id.
  return {
      command("get_session", CommandKind::Sync, sessions::get_session, database, session_id),
      command("list_sessions", CommandKind::Sync, sessions::list_sessions, database,
              Arg<std::int64_t>{"candidateId"}),
      command("end_interview_session", CommandKind::Sync, sessions::end_interview_session, database,
              Arg<sessions::EndInterviewInput>{"input"}),
      command("end_interview_early", CommandKind::Sync, sessions::end_interview_early, database, session_id),
      command("archive_session", CommandKind::Sync, sessions::archive_session, database, session_id),
      command("restore_session", CommandKind::Sync, sessions::restore_session, database, session_id),
  };
}

}  // namespace ipc

#include "ipc/command_table.h"
#include "sessions/round_summary_commands.h"
#include "sessions/rubric_scores.h"
#include "sessions/transcript_update.h"

namespace ipc {

// The records kept around a round while it runs and after: its transcript,
// its summary and the digest of earlier rounds, and its question ratings.
std::vector<Command> round_record_commands() {
  const State<db::DbState> database{"db"};
  const Arg<std::int64_t> session_id{"sessionId"};
  return {
      command("update_session_transcript", CommandKind::Sync, sessions::save_overlay_transcript, App{}, database,
              Arg<sessions::UpdateSessionTranscriptInput>{"input"}),
      command("get_previous_sessions_summary", CommandKind::Sync, sessions::get_previous_sessions_summary, database,
              Arg<std::int64_t>{"candidateId"}, OptionalArg<std::int64_t>{"excludeSessionId"}),
      command("update_session_summary", CommandKind::Sync, sessions::update_session_summary, database, session_id,
              Arg<std::string>{"summary"}),
      command("save_rubric_score", CommandKind::Sync, sessions::save_rubric_score, database, session_id,
              Arg<std::string>{"questionText"}, Arg<std::string>{"category"}, Arg<std::int32_t>{"score"},
              OptionalArg<std::string>{"rationale"}),
      command("get_session_rubric_scores", CommandKind::Sync, sessions::get_session_rubric_scores, database,
              session_id),
  };
}

}  // namespace ipc

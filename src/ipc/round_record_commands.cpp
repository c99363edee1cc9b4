#include "ipc/command_table.h"
#include "sessions/transcript_update.h"

namespace ipc {

// The records kept around a round while it runs and after.
std::vector<Command> round_record_commands() {
  const State<db::DbState> database{"db"};
  return {
      command("update_session_transcript", CommandKind::Sync, sessions::update_session_transcript, database,
              Arg<sessions::UpdateSessionTranscriptInput>{"input"}),
  };
}

}  // namespace ipc

/*
 * Binds three session operations to page commands, declaring the descriptors that several rows
 * share once and copying them into each. A row lists its descriptors in the order of the
 * operation's parameters. Swapping two of one type, such as sessionType and interviewerName in the
 * start row, would still compile and hand each value to the wrong parameter.
 */
#include "ipc/command_table.h"
#include "sessions/round_creation.h"
#include "sessions/round_resume.h"
#include "sessions/round_start.h"

namespace ipc {

// Starting, creating and resuming a candidate's interview rounds. Only the
// start waits for the AI service.
std::vector<Command> interview_round_commands() {
  const State<db::DbState> database{"db"};
  const Arg<std::int64_t> candidate_id{"candidateId"};
  return {
      command("start_interview_session", CommandKind::Async, sessions::start_interview_session, database,
              candidate_id, OptionalArg<std::string>{"sessionType"}, OptionalArg<std::string>{"interviewerName"},
              OptionalArg<std::string>{"suggestionLanguage"}, OptionalArg<double>{"plannedDurationMinutes"}, Stop{}),
      command("resume_interview_session", CommandKind::Sync, sessions::resume_interview_session, database,
              Arg<std::int64_t>{"sessionId"}),
      command("create_session", CommandKind::Sync, sessions::create_session, database, candidate_id,
              Arg<std::int64_t>{"sessionNumber"}, Arg<std::string>{"sessionType"},
              OptionalArg<std::string>{"interviewerName"}),
  };
}

}  // namespace ipc

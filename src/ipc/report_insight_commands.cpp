#include "ipc/command_table.h"
#include "reports/holistic_report.h"
#include "reports/session_comparison.h"
#include "window/round_report.h"

namespace ipc {

// What the AI service writes about finished rounds besides their reports: the
// summary for the next interviewer, the hiring panel's report over all of a
// candidate's rounds and the comparison of rounds. All wait for the service.
std::vector<Command> report_insight_commands() {
  const State<db::DbState> database{"db"};
  return {
      service_call(kAiService,
                   command("generate_session_summary", CommandKind::Async, window::generate_round_summary, App{},
                           database, Arg<std::string>{"sessionId"}, CallingWindow{}, Stop{})),
      service_call(kAiService, command("generate_holistic_report", CommandKind::Async,
                                       reports::generate_holistic_report, database, Arg<std::int64_t>{"candidateId"},
                                       Arg<std::string>{"language"}, OptionalArg<std::int64_t>{"sessionId"}, Stop{})),
      service_call(kAiService,
                   command("compare_interview_sessions", CommandKind::Async, reports::compare_interview_sessions,
                           database, Arg<std::vector<std::int64_t>>{"sessionIds"}, Stop{})),
  };
}

}  // namespace ipc

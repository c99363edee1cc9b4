#include "ipc/command_table.h"
#include "reports/interview_report.h"
#include "reports/partial_report.h"
#include "window/round_report.h"

namespace ipc {

// The AI reports written when an interview round ends or stops early. Round
// ids arrive as decimal text; both wait for the AI service.
std::vector<Command> report_generation_commands() {
  const State<db::DbState> database{"db"};
  const State<suggestions::SessionCache> cache{"session_cache"};
  const Arg<std::string> session_id{"sessionId"};
  const Arg<std::string> transcript{"transcript"};
  return {
      service_call(kAiService,
                   command("generate_interview_report", CommandKind::Async, window::generate_round_report, App{},
                           database, cache, session_id, transcript, Arg<std::vector<std::uint8_t>>{"scores"},
                           CallingWindow{}, SendingPage{}, Stop{})),
      service_call(kAiService, command("generate_partial_report", CommandKind::Async, reports::generate_partial_report,
                                       database, cache, session_id, transcript, Stop{})),
  };
}

}  // namespace ipc

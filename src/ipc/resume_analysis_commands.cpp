#include "ipc/command_table.h"
#include "resume/resume_analysis.h"

namespace ipc {

// The candidate id comes as decimal text, which the operation parses.
std::vector<Command> resume_analysis_commands() {
  return {
      service_call(kAiService, command("analyze_resume", CommandKind::Async, resume::analyze_resume,
                                       State<db::DbState>{"db"}, Arg<std::string>{"candidateId"}, Stop{})),
  };
}

}  // namespace ipc

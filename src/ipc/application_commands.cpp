#include <string>

#include "ipc/command_table.h"
#include "speaker/pipeline_log.h"

namespace ipc {
namespace {

// The same text as the application's identity, kept as its own constant.
std::string get_app_version() { return "0.1.0"; }

void exit_app(host::AppHandle& app) { app.exit(0); }

}  // namespace

std::vector<Command> application_commands() {
  return {
      command("get_app_version", CommandKind::Sync, get_app_version),
      command("exit_app", CommandKind::Sync, exit_app, App{}),
      command("pipeline_log", CommandKind::Sync, speaker::commands::pipeline_log, Arg<std::string>{"message"}),
  };
}

}  // namespace ipc

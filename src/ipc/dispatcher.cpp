#include "ipc/dispatcher.h"

#include <memory>

namespace ipc {

Dispatcher::Dispatcher(std::vector<Command> table, host::AppHandle& app, runtime::TaskPool& tasks)
    : app_(app), tasks_(tasks) {
  for (Command& command : table) {
    std::string name = command.name;
    commands_.emplace(std::move(name), std::move(command));
  }
}

void Dispatcher::dispatch(Invocation invocation) {
  auto found = commands_.find(invocation.command);
  if (found == commands_.end()) {
    invocation.reply(Reply::failure("Command " + invocation.command + " not found"));
    return;
  }
  const Command& command = found->second;
  if (command.kind == CommandKind::Sync) {
    const CommandCall call{invocation.command, invocation.body, invocation.window, app_};
    invocation.reply(command.run(call));
    return;
  }
  auto moved = std::make_shared<Invocation>(std::move(invocation));
  auto task = [run = command.run, &app = app_, moved](std::stop_token stop) {
    const CommandCall call{moved->command, moved->body, moved->window, app, stop};
    moved->reply(run(call));
  };
  if (command.calls_ai) {
    tasks_.spawn_service_call(std::move(task));
  } else {
    tasks_.spawn(std::move(task));
  }
}

}  // namespace ipc

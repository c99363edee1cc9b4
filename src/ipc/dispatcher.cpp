/*
 * Looks up an invocation's command by name, then either queues it behind an awaited state or runs
 * it. Threads share the queues in awaited_ under mutex_, while commands_ is filled in the
 * constructor and not changed afterwards, so it is read without the lock and the pointers kept in
 * Held stay valid. Whoever awaits a state must later release it, or the invocations held for it
 * get no reply.
 */
#include "ipc/dispatcher.h"

#include <memory>

namespace ipc {

Dispatcher::Dispatcher(std::vector<Command> table, host::AppHandle& app, runtime::TaskPool& tasks)
    : app_(app), tasks_(tasks) {
  for (Command& command : table) {
    // The name is copied first because the same call moves the row; of two rows with one name,
    // emplace keeps the first.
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
  if (!command.states.empty()) {
    std::lock_guard lock(mutex_);
    if (hold_if_awaited(command, invocation, nullptr)) return;
  }
  run(command, std::move(invocation));
}

void Dispatcher::await_state(std::type_index state) {
  std::lock_guard lock(mutex_);
  awaited_.try_emplace(state);
}

void Dispatcher::release(std::type_index state) {
  // The state stays awaited until its queue is empty, so that a command
  // coming from another thread meanwhile cannot pass the held ones.
  for (;;) {
    const Command* command = nullptr;
    Invocation invocation;
    {
      std::lock_guard lock(mutex_);
      auto held = awaited_.find(state);
      if (held == awaited_.end()) return;
      if (held->second.empty()) {
        awaited_.erase(held);
        return;
      }
      command = held->second.front().command;
      invocation = std::move(held->second.front().invocation);
      held->second.pop_front();
      // A command that uses A and then B, both awaited, waits in A's queue first; releasing A
      // moves it to the back of B's queue, and releasing B runs it.
      if (hold_if_awaited(*command, invocation, &state)) continue;
    }
    // The lock is dropped by now, so other threads can dispatch while a synchronous command works.
    run(*command, std::move(invocation));
  }
}

bool Dispatcher::hold_if_awaited(const Command& command, Invocation& invocation, const std::type_index* released) {
  for (const std::type_index& state : command.states) {
    if (released != nullptr && state == *released) continue;
    auto held = awaited_.find(state);
    if (held == awaited_.end()) continue;
    held->second.push_back(Held{&command, std::move(invocation)});
    return true;
  }
  return false;
}

void Dispatcher::run(const Command& command, Invocation invocation) {
  if (command.kind == CommandKind::Sync) {
    const CommandCall call{invocation.command, invocation.body, invocation.window, app_, {}, invocation.page};
    invocation.reply(command.run(call));
    return;
  }
  // The task can outlive this call, so it shares ownership of the invocation, whose members the
  // CommandCall only refers to.
  auto moved = std::make_shared<Invocation>(std::move(invocation));
  auto task = [run = command.run, &app = app_, moved](std::stop_token stop) {
    const CommandCall call{moved->command, moved->body, moved->window, app, stop, moved->page};
    moved->reply(run(call));
  };
  if (!command.service.empty()) {
    tasks_.spawn_service_call(command.service, std::move(task));
  } else {
    tasks_.spawn(std::move(task));
  }
}

}  // namespace ipc

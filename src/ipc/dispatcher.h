// Dispatcher: routes each invocation from a page to its command by exact name.
//
// Synchronous commands run inside dispatch() on the caller's thread (the shell
// calls it on the main thread); asynchronous ones are moved into a detached task
// of the pool, which decodes, runs and replies; AI calls (ai_call()) as the
// pool's service calls. Every invocation receives exactly
// one reply; an unknown name fails with "Command {} not found".
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "host/app_handle.h"
#include "ipc/command.h"
#include "ipc/invocation.h"
#include "runtime/task_pool.h"

namespace ipc {

class Dispatcher {
 public:
  // app must outlive every task the dispatcher spawned; tasks must outlive the dispatcher.
  Dispatcher(std::vector<Command> table, host::AppHandle& app, runtime::TaskPool& tasks);

  void dispatch(Invocation invocation);

 private:
  std::unordered_map<std::string, Command> commands_;
  host::AppHandle& app_;
  runtime::TaskPool& tasks_;
};

}  // namespace ipc

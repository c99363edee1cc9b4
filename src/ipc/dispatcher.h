// Dispatcher: routes each invocation from a page to its command by exact name.
//
// Synchronous commands run inside dispatch() on the caller's thread (the shell
// calls it on the main thread); asynchronous ones are moved into a detached task
// of the pool, which decodes, runs and replies; calls to the hosted services
// (service_call()) as the pool's calls to their service. Every invocation
// receives exactly one reply; an unknown name fails with "Command {} not found".
//
// A managed state that start-up registers late (the database, opened while
// the page loads) can be awaited: commands that use it are then held, in the
// order they came, until it is released, and every other command goes on at
// once. Thread-safe.
#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "host/app_handle.h"
#include "ipc/command.h"
#include "ipc/invocation.h"
#include "runtime/task_pool.h"
#include "runtime/main_thread_waits.h"

namespace ipc {

class Dispatcher {
 public:
  // app must outlive every task the dispatcher spawned; tasks must outlive the dispatcher.
  Dispatcher(std::vector<Command> table, host::AppHandle& app, runtime::TaskPool& tasks);

  void dispatch(Invocation invocation);

  // From now on, holds every command that uses the state S (Command::states)
  // until release<S>().
  template <class S>
  void await_state() {
    await_state(typeid(S));
  }
  // Runs the commands held for S in the order they came, then lets later
  // ones through: synchronous ones on the calling thread, asynchronous ones
  // handed to the pool. Commands that come meanwhile queue behind them.
  // REQUIRES: S is registered in the application's states; called on the
  // thread that dispatches synchronous commands.
  template <class S>
  void release() {
    release(typeid(S));
  }

 private:
  struct Held {
    const Command* command;
    Invocation invocation;
  };

  void await_state(std::type_index state);
  void release(std::type_index state);
  void run(const Command& command, Invocation invocation);
  // Queues invocation behind the first awaited state that command uses,
  // other than released; false when it uses none.
  // REQUIRES: mutex_ held.
  bool hold_if_awaited(const Command& command, Invocation& invocation, const std::type_index* released);

  std::unordered_map<std::string, Command> commands_;
  host::AppHandle& app_;
  runtime::TaskPool& tasks_;
  runtime::MainThreadLock mutex_{"the dispatcher's lock"};
  std::map<std::type_index, std::deque<Held>> awaited_;  // by state, in arrival order
};

}  // namespace ipc

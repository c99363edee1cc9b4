// A database started on a folder of its own behind the real dispatcher, as
// most benchmarks drive the core. A step that fails ends the program, since
// its figure would measure nothing.
#pragma once

#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "app/open_database.h"
#include "db/db_state.h"
#include "ipc/command_table.h"
#include "ipc/dispatcher.h"
#include "runtime/task_pool.h"
#include "support/fake_app.h"
#include "support/temp_dir.h"

namespace bench {

[[noreturn]] inline void exit_with(const std::string& failure) {
  std::cerr << failure << std::endl;
  std::exit(1);
}

template <class T>
void or_exit(const Result<T>& result) {
  if (!result) exit_with(result.error());
}

struct StartedDatabase {
  testing_support::TempDir dir;
  testing_support::FakeApp app;
  runtime::TaskPool tasks;
  std::shared_ptr<db::DbState> state;
  std::unique_ptr<ipc::Dispatcher> dispatcher;

  // fill writes the benchmark's rows on the started connection before any
  // command can reach it.
  explicit StartedDatabase(const std::function<void(db::Connection&)>& fill) {
    app.set_data_directory(dir.path());
    std::cout.setstate(std::ios::failbit);  // the start-up lines would bury the figures
    Result<db::Connection> started = app::open_database(app);
    std::cout.clear();
    or_exit(started);
    fill(*started);
    state = std::make_shared<db::DbState>(std::move(*started));
    app.states().manage(state);
    dispatcher = std::make_unique<ipc::Dispatcher>(ipc::command_table(), app, tasks);
  }

  // REQUIRES: no command is running.
  db::Connection& connection() { return *state->connection.lock_ignoring_poison(); }
};

}  // namespace bench

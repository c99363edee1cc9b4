// Reading roles as the page does: list_roles and get_role through the
// dispatcher, with 1,000 roles whose five question banks are 15 KB each.
// Prints the time per call and the size of the reply.
#include <benchmark/benchmark.h>

#include <iostream>

#include "dispatch_or_exit.h"
#include "role_bank.h"
#include "app/open_database.h"
#include "db/db_state.h"
#include "ipc/command_table.h"
#include "ipc/dispatcher.h"
#include "support/fake_app.h"
#include "support/temp_dir.h"

namespace {

struct Setup {
  testing_support::TempDir dir;
  testing_support::FakeApp app;
  runtime::TaskPool tasks;
  std::unique_ptr<ipc::Dispatcher> dispatcher;

  Setup() {
    app.set_data_directory(dir.path());
    std::cout.setstate(std::ios::failbit);
    auto connection = app::open_database(app);
    std::cout.clear();
    if (!connection) {
      std::cerr << connection.error() << std::endl;
      std::exit(1);
    }
    if (auto inserted = bench::insert_roles_with_banks(*connection, 1000); !inserted) {
      std::cerr << inserted.error() << std::endl;
      std::exit(1);
    }
    app.states().manage(std::make_shared<db::DbState>(std::move(*connection)));
    dispatcher = std::make_unique<ipc::Dispatcher>(ipc::command_table(), app, tasks);
  }

  std::size_t call(const std::string& command, const ipc::Json& args) {
    return bench::dispatch_or_exit(*dispatcher, command, args);
  }
};

Setup& setup() {
  static Setup instance;
  return instance;
}

void BM_ListRoles(benchmark::State& state) {
  setup();  // the roles are written before the clock starts
  std::size_t size = 0;
  for (auto _ : state) size = setup().call("list_roles", ipc::Json::object());
  state.counters["reply_MB"] = static_cast<double>(size) / 1e6;
}
BENCHMARK(BM_ListRoles)->Unit(benchmark::kMillisecond);

void BM_GetRole(benchmark::State& state) {
  std::size_t size = 0;
  for (auto _ : state) size = setup().call("get_role", {{"id", 500}});
  state.counters["reply_KB"] = static_cast<double>(size) / 1e3;
}
BENCHMARK(BM_GetRole)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Reading roles as the page does: list_roles and get_role through the
// dispatcher, with 1,000 roles whose five question banks are 15 KB each.
// Prints the time per call and the size of the reply.
#include <benchmark/benchmark.h>

#include <iostream>

#include "dispatch_or_exit.h"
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
    // A bank of 12 questions is about 15 KB of JSON.
    std::string bank = "[";
    for (int i = 1; i <= 12; ++i) {
      if (i > 1) bank += ',';
      bank += R"({"id":"q)" + std::to_string(i) + R"(","category":"deep_dive","text_en":")" + std::string(600, 'e') +
              R"(","text_ar":"","rubric_en":")" + std::string(600, 'r') +
              R"(","rubric_ar":"","focus_area":"testing","expected_depth":"10_min","follow_up_probes":["Why?"],"resume_connection":""})";
    }
    bank += "]";
    auto inserted = connection->execute(R"SQL(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)
INSERT INTO roles (title, seniority, jd_text, question_bank_json, question_bank_cache_json, recruiter_bank_json,
                   hiring_manager_bank_json, interviewer_bank_json)
SELECT 'Role ' || i, 'Senior', 'A job description.', ?1, ?1, ?1, ?1, ?1 FROM n
)SQL",
                                        {std::string_view(bank)});
    if (!inserted) {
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

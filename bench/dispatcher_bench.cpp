// One command through the dispatcher alone, without the shell: the core's share
// of a bridge round trip.
#include <benchmark/benchmark.h>

#include "ipc/command_table.h"
#include "ipc/dispatcher.h"
#include "support/fake_app.h"

namespace {

void BM_DispatchGetAppVersion(benchmark::State& state) {
  testing_support::FakeApp app;
  runtime::TaskPool tasks;
  ipc::Dispatcher dispatcher(ipc::command_table(), app, tasks);
  for (auto _ : state) {
    ipc::Invocation invocation;
    invocation.command = "get_app_version";
    invocation.reply = [](ipc::Reply reply) { benchmark::DoNotOptimize(reply); };
    dispatcher.dispatch(std::move(invocation));
  }
}
BENCHMARK(BM_DispatchGetAppVersion)->Unit(benchmark::kMicrosecond);

void BM_DispatchWithArguments(benchmark::State& state) {
  testing_support::FakeApp app;
  runtime::TaskPool tasks;
  ipc::Dispatcher dispatcher(ipc::command_table(), app, tasks);
  const ipc::Json args = ipc::Json::parse(R"({"message":"level=0.42 rms=0.013"})");
  for (auto _ : state) {
    ipc::Invocation invocation;
    invocation.command = "unknown_command_name";
    invocation.body = args;
    invocation.reply = [](ipc::Reply reply) { benchmark::DoNotOptimize(reply); };
    dispatcher.dispatch(std::move(invocation));
  }
}
BENCHMARK(BM_DispatchWithArguments)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

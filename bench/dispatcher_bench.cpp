// One command through the dispatcher alone, without the shell: the core's share
// of a bridge round trip.
#include <benchmark/benchmark.h>

#include <string>

#include "ipc/command_table.h"
#include "ipc/dispatcher.h"
#include "support/fake_app.h"
#include "support/invoke.h"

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

// A command whose argument the page sends as text, as the bridge hands it over:
// the strict reader parses the object, the string is decoded and the
// accelerator checked, with nothing written anywhere.
void BM_DispatchWithArguments(benchmark::State& state) {
  testing_support::FakeApp app;
  runtime::TaskPool tasks;
  ipc::Dispatcher dispatcher(ipc::command_table(), app, tasks);
  const std::string args = R"({"key":"CommandOrControl+Shift+Space"})";
  const ipc::Reply first = testing_support::invoke(dispatcher, "validate_shortcut_key", args);
  if (!first.ok || first.json != "true") state.SkipWithError(("the key was refused: " + first.json).c_str());
  for (auto _ : state) {
    ipc::Invocation invocation;
    invocation.command = "validate_shortcut_key";
    invocation.body = ipc::ArgumentText{args};
    invocation.reply = [](ipc::Reply reply) { benchmark::DoNotOptimize(reply); };
    dispatcher.dispatch(std::move(invocation));
  }
}
BENCHMARK(BM_DispatchWithArguments)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

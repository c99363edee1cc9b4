// How long classify_role takes, its AI service answering at once, while 32
// calls of the speech test (test_groq_api) are held by a speech service that
// never answers; beside the same call with no speech calls in flight.
#include <benchmark/benchmark.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/managed_state.h"
#include "ipc/command_table.h"
#include "ipc/dispatcher.h"
#include "support/fake_app.h"
#include "support/fake_http_service.h"
#include "support/invoke.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

constexpr int kHeldSpeechCalls = 32;

// The services, the application and its dispatcher, for one measurement.
struct Application {
  Application() {
    speech_service.answer_always(testing_support::ScriptedAnswer{.status = 200, .body = "{}", .delay = 10min});
    ai_service.answer_always(testing_support::chat_reply(
        R"({"role_category":"qa","seniority_level":"mid","question_complexity":"hands_on_technical"})"));
    environment.set("QUOREL_AI_BASE_URL", ai_service.base_url());
    environment.set("QUOREL_AI_API_KEY", "bench-key");
    environment.set("QUOREL_STT_BASE_URL", speech_service.base_url());
    environment.set("GROQ_API_KEY", "bench-key");
    app.set_data_directory(data.path());
    app::register_managed_state(app.states());
  }

  std::future<ipc::Reply> dispatch(const std::string& command, const std::string& args) {
    return testing_support::send_for_reply(dispatcher, command, args);
  }

  testing_support::FakeHttpService ai_service;
  testing_support::FakeHttpService speech_service;
  testing_support::ScopedEnvironment environment;
  testing_support::TempDir data;
  testing_support::FakeApp app;
  runtime::TaskPool tasks;  // the application's limits
  ipc::Dispatcher dispatcher{ipc::command_table(), app, tasks};
};

void BM_ClassifyRole(benchmark::State& state) {
  const int held = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Application application;
    std::vector<std::future<ipc::Reply>> speech_calls;
    for (int i = 0; i < held; ++i) speech_calls.push_back(application.dispatch("test_groq_api", "{}"));
    // The service reads a few requests at once; the others wait in its
    // backlog, held all the same.
    while (held > 0 && application.speech_service.requests().size() < 8) std::this_thread::sleep_for(1ms);
    const auto started = std::chrono::steady_clock::now();
    const ipc::Reply reply = application.dispatch("classify_role", R"({"jdText":"QA engineer"})").get();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    if (!reply.ok) state.SkipWithError(("classify_role failed: " + reply.json).c_str());
    // The application's pool aborts the held calls as it ends.
  }
}
BENCHMARK(BM_ClassifyRole)
    ->ArgName("held_speech_calls")
    ->Arg(0)
    ->Arg(kHeldSpeechCalls)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

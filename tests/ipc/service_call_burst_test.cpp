// Asynchronous commands that call no hosted service during a burst of calls to
// a service that never answers (the AI service or the speech service): each
// still finds a worker of the task pool and replies at once. A call to the
// other service does not wait for the burst either.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "app/managed_state.h"
#include "ipc/command_table.h"
#include "ipc/dispatcher.h"
#include "runtime/task_pool.h"
#include "support/eventually.h"
#include "support/fake_app.h"
#include "support/fake_http_service.h"
#include "support/invoke.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

struct Burst {
  const char* name;
  const char* command;
  const char* args;
};

// An answer held until the test ends: the services' servers stop after the
// task pool, which aborts the calls still waiting on them.
const testing_support::ScriptedAnswer kNeverAnswered{.status = 200, .body = "{}", .delay = 10min};

class ServiceCallFixture : public ::testing::Test {
 protected:
  ServiceCallFixture() {
    environment.set("QUOREL_AI_BASE_URL", ai_service.base_url());
    environment.set("QUOREL_AI_API_KEY", "test-key");
    environment.set("QUOREL_STT_BASE_URL", speech_service.base_url());
    environment.set("GROQ_API_KEY", "test-key");
    app.set_data_directory(data.path());
    app::register_managed_state(app.states());
    app.fake_windows().add("main");
  }

  // Dispatches command; the reply, if it comes, goes to the future.
  std::future<ipc::Reply> dispatch(const std::string& command, const std::string& args) {
    return testing_support::send_for_reply(dispatcher, command, args);
  }

  // Each reads every call of a burst the bound lets through.
  testing_support::FakeHttpService ai_service{runtime::TaskPool::Limits{}.max_calls_per_service};
  testing_support::FakeHttpService speech_service{runtime::TaskPool::Limits{}.max_calls_per_service};
  testing_support::ScopedEnvironment environment;
  testing_support::TempDir data;
  testing_support::FakeApp app;
  runtime::TaskPool tasks;  // the application's limits
  ipc::Dispatcher dispatcher{ipc::command_table(), app, tasks};
};

class ServiceCallBurstTest : public ServiceCallFixture, public ::testing::WithParamInterface<Burst> {
 protected:
  ServiceCallBurstTest() {
    ai_service.answer_always(kNeverAnswered);
    speech_service.answer_always(kNeverAnswered);
  }
};

struct ControlCall {
  const char* command;
  const char* args;
};

TEST_P(ServiceCallBurstTest, ControlCommandsStillFindAWorker) {
  // As many service calls as the pool has workers, and more.
  std::vector<std::future<ipc::Reply>> service_calls;
  const std::size_t calls = runtime::TaskPool::Limits{}.max_workers + 16;
  for (std::size_t i = 0; i < calls; ++i) service_calls.push_back(dispatch(GetParam().command, GetParam().args));
  const std::vector<ControlCall> control = {
      {"get_vad_config", "{}"},
      {"get_capture_status", "{}"},
      {"open_interview_overlay", R"({"ctx":{}})"},  // refused for its context, by a worker all the same
  };
  for (const ControlCall& call : control) {
    std::future<ipc::Reply> reply = dispatch(call.command, call.args);
    EXPECT_EQ(reply.wait_for(60s), std::future_status::ready) << call.command;
  }
  for (const std::future<ipc::Reply>& call : service_calls) {
    EXPECT_EQ(call.wait_for(0s), std::future_status::timeout) << "a service call ended before the service answered";
  }
}

INSTANTIATE_TEST_SUITE_P(Services, ServiceCallBurstTest,
                         ::testing::Values(Burst{"Ai", "classify_role", R"({"jdText":"QA engineer"})"},
                                           Burst{"Speech", "test_groq_api", "{}"}),
                         [](const auto& info) { return std::string(info.param.name); });


using ServiceBoundTest = ServiceCallFixture;

TEST_F(ServiceBoundTest, HeldSpeechCallsDoNotDelayTheAi) {
  speech_service.answer_always(kNeverAnswered);
  ai_service.answer(testing_support::chat_reply(R"({"role_category":"qa","seniority_level":"mid",)"
                                                R"("question_complexity":"hands_on_technical"})"));
  // More speech calls than their bound: every place a speech call may take is
  // taken, and the rest wait.
  const std::size_t bound = runtime::TaskPool::Limits{}.max_calls_per_service;
  std::vector<std::future<ipc::Reply>> speech_calls;
  for (std::size_t i = 0; i < 2 * bound; ++i) speech_calls.push_back(dispatch("test_groq_api", "{}"));
  ASSERT_TRUE(testing_support::eventually([&] { return speech_service.requests().size() == bound; }, 60s));

  std::future<ipc::Reply> classified = dispatch("classify_role", R"({"jdText":"QA engineer"})");
  ASSERT_EQ(classified.wait_for(60s), std::future_status::ready);
  const ipc::Reply reply = classified.get();
  EXPECT_TRUE(reply.ok) << reply.json;
  for (std::future<ipc::Reply>& call : speech_calls) {
    if (call.wait_for(0s) == std::future_status::ready) {
      ADD_FAILURE() << "a speech call ended before the AI call replied: " << call.get().json;
    }
  }
}

// Both services' bursts at once: each service gets its full bound of calls at
// the same time, as when one bound served the two, and a command that calls
// neither still finds a worker.
TEST_F(ServiceBoundTest, BothServicesRunTheirWholeBoundAtOnce) {
  ai_service.answer_always(kNeverAnswered);
  speech_service.answer_always(kNeverAnswered);
  const std::size_t bound = runtime::TaskPool::Limits{}.max_calls_per_service;
  std::vector<std::future<ipc::Reply>> calls;
  for (std::size_t i = 0; i < bound + 4; ++i) {
    calls.push_back(dispatch("classify_role", R"({"jdText":"QA engineer"})"));
    calls.push_back(dispatch("test_groq_api", "{}"));
  }
  EXPECT_TRUE(testing_support::eventually(
      [&] { return ai_service.requests().size() == bound && speech_service.requests().size() == bound; }, 60s))
      << ai_service.requests().size() << " AI calls and " << speech_service.requests().size()
      << " speech calls reached their services, of " << bound << " each";

  std::future<ipc::Reply> control = dispatch("get_vad_config", "{}");
  EXPECT_EQ(control.wait_for(60s), std::future_status::ready);
  for (const std::future<ipc::Reply>& call : calls) {
    EXPECT_EQ(call.wait_for(0s), std::future_status::timeout) << "a service call ended before the service answered";
  }
}

}  // namespace

// Asynchronous commands that call no hosted service during a burst of calls to
// a service that never answers (the AI service or the speech service): each
// still finds a worker of the task pool and replies at once.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "app/managed_state.h"
#include "ipc/command_table.h"
#include "ipc/dispatcher.h"
#include "support/fake_app.h"
#include "support/fake_http_service.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

struct Burst {
  const char* name;
  const char* command;
  const char* args;
};

class ServiceCallBurstTest : public ::testing::TestWithParam<Burst> {
 protected:
  void SetUp() override {
    stalled_service.answer_always(testing_support::ScriptedAnswer{.status = 200, .body = "{}", .delay = 10min});
    environment.set("QUOREL_AI_BASE_URL", stalled_service.base_url());
    environment.set("QUOREL_AI_API_KEY", "test-key");
    environment.set("QUOREL_STT_BASE_URL", stalled_service.base_url());
    environment.set("GROQ_API_KEY", "test-key");
    app.set_data_directory(data.path());
    app::register_managed_state(app.states());
    app.fake_windows().add("main");
  }

  // Dispatches command; the reply, if it comes, goes to the future.
  std::future<ipc::Reply> dispatch(const std::string& command, const std::string& args) {
    auto promise = std::make_shared<std::promise<ipc::Reply>>();
    std::future<ipc::Reply> reply = promise->get_future();
    ipc::Invocation invocation;
    invocation.command = command;
    invocation.body = ipc::ArgumentText{args};
    invocation.reply = [promise](ipc::Reply answer) { promise->set_value(std::move(answer)); };
    dispatcher.dispatch(std::move(invocation));
    return reply;
  }

  testing_support::FakeHttpService stalled_service;
  testing_support::ScopedEnvironment environment;
  testing_support::TempDir data;
  testing_support::FakeApp app;
  runtime::TaskPool tasks;  // the application's limits
  ipc::Dispatcher dispatcher{ipc::command_table(), app, tasks};
};

struct ControlCall {
  const char* command;
  const char* args;
};

TEST_P(ServiceCallBurstTest, ControlCommandsStillFindAWorker) {
  // As many service calls as the pool has workers, and more.
  std::vector<std::future<ipc::Reply>> service_calls;
  for (int i = 0; i < 80; ++i) service_calls.push_back(dispatch(GetParam().command, GetParam().args));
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

}  // namespace

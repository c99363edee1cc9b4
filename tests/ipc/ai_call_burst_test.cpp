// Asynchronous commands that are no AI calls during a burst of AI calls to a
// service that never answers: each still finds a worker of the task pool and
// replies at once.
#include <gtest/gtest.h>

#include <atomic>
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

namespace {

using namespace std::chrono_literals;

class AiCallBurstTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stalled_service.answer_always(testing_support::ScriptedAnswer{.status = 200, .body = "{}", .delay = 10min});
    environment.set("QUOREL_AI_BASE_URL", stalled_service.base_url());
    environment.set("QUOREL_AI_API_KEY", "test-key");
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
  testing_support::FakeApp app;
  runtime::TaskPool tasks;  // the application's limits
  ipc::Dispatcher dispatcher{ipc::command_table(), app, tasks};
};

struct ControlCall {
  const char* command;
  const char* args;
};

TEST_F(AiCallBurstTest, ControlCommandsStillFindAWorker) {
  // As many AI calls as the pool has workers, and more.
  std::vector<std::future<ipc::Reply>> ai_calls;
  for (int i = 0; i < 80; ++i) {
    ai_calls.push_back(dispatch("classify_role", R"({"jdText":"QA engineer"})"));
  }
  const std::vector<ControlCall> control = {
      {"get_vad_config", "{}"},
      {"get_capture_status", "{}"},
      {"open_interview_overlay", R"({"ctx":{}})"},  // refused for its context, by a worker all the same
  };
  for (const ControlCall& call : control) {
    std::future<ipc::Reply> reply = dispatch(call.command, call.args);
    EXPECT_EQ(reply.wait_for(20s), std::future_status::ready) << call.command;
  }
  for (const std::future<ipc::Reply>& call : ai_calls) {
    EXPECT_EQ(call.wait_for(0s), std::future_status::timeout) << "an AI call ended before the service answered";
  }
}

}  // namespace

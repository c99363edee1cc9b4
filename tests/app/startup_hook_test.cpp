/*
 * Checks that commands arriving while the database is still opening are held back and answered
 * later, while a command that does not need it is answered at once. The startup hook leaves work
 * on a main thread queue, which the test runs by hand, so it controls when the opening completes.
 */
#include "app/startup_hook.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/managed_state.h"
#include "ipc/command_table.h"
#include "support/captured_output.h"
#include "support/database.h"
#include "support/eventually.h"
#include "support/invoke.h"
#include "support/main_thread_queue.h"
#include "support/scoped_environment.h"

namespace {

using testing_support::ReplyLog;

class StartupHookTest : public ::testing::Test, public testing_support::DatabaseFixture {
 protected:
  StartupHookTest() {
    app::register_managed_state(app.states());
    app.fake_windows().add("main");
  }

  testing_support::MainThreadQueue main_thread;
  ReplyLog log;
  runtime::TaskPool tasks;
  // Members are built in the order of declaration, so the task pool must stand above the
  // dispatcher that is given it.
  ipc::Dispatcher dispatcher{ipc::command_table(), app, tasks};
};

// The page may call while the database is still opening: what needs it gets
// its ordinary reply once the main thread has it, never a missing state.
TEST_F(StartupHookTest, CommandsThatNeedTheDatabaseWaitForItsOpeningAndTheOthersDoNot) {
  testing_support::ScopedEnvironment environment;
  environment.set("QUOREL_ENABLE_ROLE_SWITCHER", "1");
  testing_support::CapturedOutput quiet(stdout);
  app::run_startup_hook(app, dispatcher, tasks, platform::system_microphone_permission(), main_thread.poster());
  log.send(dispatcher, "get_user_profile");
  log.send(dispatcher, "start_interview_session");
  log.send(dispatcher, "update_user_role", R"({"role":"interviewer"})");  // reaches it through the application
  log.send(dispatcher, "get_app_version");
  // Nothing has run on the main thread queue yet, so the other three commands must still be
  // waiting.
  EXPECT_EQ(log.replies(), std::vector<std::string>{R"(get_app_version -> <ok: "0.1.0">)"});

  // Running the queued work completes the opening and releases the waiting commands.
  const bool opened = main_thread.run_next(testing_support::kPatience);
  quiet.text();
  ASSERT_TRUE(opened);
  std::vector<std::string> replies = log.replies(4, testing_support::kPatience);
  const std::string asynchronous =
      "start_interview_session -> invalid args `candidateId` for command `start_interview_session`: command "
      "start_interview_session missing required key candidateId";
  // This reply may land anywhere among the others, so it is taken out before the rest are compared
  // in order. The count of one also shows that it came exactly once. Even its complaint about a
  // missing argument had to wait for the database.
  EXPECT_EQ(std::erase(replies, asynchronous), 1u) << ::testing::PrintToString(log.replies());
  EXPECT_EQ(replies, (std::vector<std::string>{R"(get_app_version -> <ok: "0.1.0">)", "get_user_profile -> <ok: null>",
                                               "update_user_role -> Complete user setup before switching roles"}));
}

}  // namespace

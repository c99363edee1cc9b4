// Quitting while tasks wait for the main loop, and quitting by a signal. Once
// the loop has stopped, a waiting task must hear at once that no answer will
// come, and the window work must not run on the task's own thread instead.
// Waiting for ever is the likely way to get this wrong, so ctest gives the
// suite a time limit rather than the cases timing themselves.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <glib.h>

#include "app/app_context.h"
#include "assets/asset_table.h"
#include "runtime/task_pool.h"
#include "shell/app_context.h"
#include "shell/gtk_app.h"
#include "shell/main_thread.h"
#include "support/temp_dir.h"

namespace {

TEST(MainThreadTest, WorkWaitingWhenTheLoopEndsIsAnsweredWithNothing) {
  shell::MainThread main_thread;
  std::optional<std::optional<int>> answer;
  std::thread asker([&] { answer = main_thread.call([] { return 1; }); });
  // The loop is not turning, so the request waits until it is dropped.
  while (!g_main_context_pending(nullptr)) std::this_thread::yield();
  main_thread.close();
  asker.join();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, std::nullopt);

  // Later work is refused on any thread, and a late turn of the loop runs nothing.
  bool ran = false;
  EXPECT_FALSE(main_thread.post([&] { ran = true; }));
  std::thread([&] { EXPECT_EQ(main_thread.call([] { return 2; }), std::nullopt); }).join();
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_FALSE(ran);
}

TEST(MainThreadTest, WorkRunsInTheOrderItWasHandedIn) {
  shell::MainThread main_thread;
  std::vector<int> order;
  std::thread([&] {
    for (int i = 0; i < 5; ++i) main_thread.post([&order, i] { order.push_back(i); });
  }).join();
  main_thread.post([&] { order.push_back(-1); });  // on the main thread: at once
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_EQ(order, (std::vector<int>{-1, 0, 1, 2, 3, 4}));
  main_thread.close();
}

// A task that asks for the main window's position again and again, as the
// move loop of a held move key does, and quits the application once it has
// had an answer.
class PositionAsker {
 public:
  void run(host::AppHandle& app, const std::stop_token& stop) {
    bool quit_asked = false;
    while (!stop.stop_requested()) {
      Result<host::Position> position = app.windows().outer_position("main");
      if (!position) {
        std::lock_guard lock(mutex_);
        if (!failure_) failure_ = position.error();
        failed_.notify_all();
      } else if (!quit_asked) {
        quit_asked = true;
        app.exit(0);
      }
      runtime::sleep_for(stop, std::chrono::milliseconds(1));
    }
  }

  std::string first_failure() {
    std::unique_lock lock(mutex_);
    failed_.wait(lock, [&] { return failure_.has_value(); });
    return *failure_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable failed_;
  std::optional<std::string> failure_;
};

// What the shell needs to run with its main window showing no page, and
// its data in a folder of the test's own.
class PagelessContext {
 public:
  PagelessContext() {
    setenv("XDG_DATA_HOME", (home_.path() / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home_.path() / "cache").c_str(), 1);
    context_.main_window = app::main_window_settings();
    context_.default_icon_rgba = icon_;
    context_.assets = &no_page_;
  }
  const shell::AppContext& context() const { return context_; }

 private:
  testing_support::TempDir home_;
  const assets::AssetTable no_page_{{}};
  const std::vector<std::uint8_t> icon_ =
      std::vector<std::uint8_t>(shell::kDefaultIconSize * shell::kDefaultIconSize * 4, 0xff);
  shell::AppContext context_;
};

TEST(GtkAppShutdownTest, ATaskWaitingForAWindowGetsAnErrorAndTheApplicationEnds) {
  const PagelessContext pageless;
  PositionAsker asker;
  shell::GtkApp shell(shell::Options{});
  {
    runtime::TaskPool tasks;
    shell.set_task_pool(&tasks);
    shell.set_startup_hook([&] { tasks.spawn([&](std::stop_token stop) { asker.run(shell, stop); }); });
    EXPECT_EQ(shell.run(pageless.context()), 0);
    // The loop has stopped and the task keeps asking: it must hear so at once.
    EXPECT_EQ(asker.first_failure(), shell::kShuttingDown);
  }  // the pool stops the task and waits for it
}

class GtkAppQuitSignalTest : public ::testing::TestWithParam<int> {};

// A signal that asks the process to end (a logout's or a shutdown's SIGTERM,
// Ctrl+C's SIGINT, a closed terminal's SIGHUP) ends the loop, with no overlay
// at once, and the status a shell reports for a process that the signal
// ended. Once the loop has ended, the signal has its default action again:
// caught with no loop to turn, a later one would end nothing.
TEST_P(GtkAppQuitSignalTest, EndsTheLoopWithTheSignalsStatusThenEndsTheProcessAgain) {
  int raised = GetParam();
  const PagelessContext pageless;
  shell::GtkApp shell(shell::Options{});
  runtime::TaskPool tasks;
  shell.set_task_pool(&tasks);
  // Raised once the loop turns; a signal before it keeps its default action.
  shell.set_startup_hook([&] {
    g_idle_add(
        [](gpointer data) -> gboolean {
          std::raise(*static_cast<int*>(data));
          return G_SOURCE_REMOVE;
        },
        &raised);
  });
  EXPECT_EQ(shell.run(pageless.context()), 128 + raised);

  struct sigaction action {};
  ASSERT_EQ(sigaction(raised, nullptr, &action), 0);
  EXPECT_EQ(action.sa_handler, SIG_DFL);
}

INSTANTIATE_TEST_SUITE_P(Signals, GtkAppQuitSignalTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace

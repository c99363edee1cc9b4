#include "runtime/task_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;

TEST(TaskPoolTest, AnAbortedTaskStopsAtItsNextWait) {
  runtime::TaskPool pool;
  std::promise<bool> slept_fully;
  std::atomic<bool> started = false;
  runtime::TaskHandle handle = pool.spawn([&](std::stop_token stop) {
    started = true;
    slept_fully.set_value(runtime::sleep_for(stop, 60s));
  });
  while (!started) std::this_thread::yield();
  const auto aborted_at = std::chrono::steady_clock::now();
  handle.abort();
  auto result = slept_fully.get_future();
  ASSERT_EQ(result.wait_for(10s), std::future_status::ready);
  EXPECT_FALSE(result.get());
  EXPECT_TRUE(handle.aborted());
  EXPECT_LT(std::chrono::steady_clock::now() - aborted_at, 10s);
}

TEST(TaskPoolTest, AWaitThatRunsItsCourseReportsIt) {
  EXPECT_TRUE(runtime::sleep_for(std::stop_token(), 1ms));
}

TEST(TaskPoolTest, ShuttingDownStopsWaitingTasks) {
  std::atomic<int> stopped = 0;
  {
    runtime::TaskPool pool;
    for (int i = 0; i < 3; ++i) {
      pool.spawn([&](std::stop_token stop) {
        if (!runtime::sleep_for(stop, 60s)) ++stopped;
      });
    }
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_EQ(stopped, 3);
}

TEST(TaskPoolTest, BusyWorkersNeverHoldUpANewTask) {
  runtime::TaskPool pool;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  for (int i = 0; i < 8; ++i) pool.spawn([released](std::stop_token) { released.wait(); });
  std::promise<int> answer;
  pool.spawn([&](std::stop_token) { answer.set_value(42); });
  auto result = answer.get_future();
  EXPECT_EQ(result.wait_for(10s), std::future_status::ready);
  release.set_value();
}

TEST(TaskPoolTest, BlockingWorkHandsBackItsResultOrIsAbandonedOnStop) {
  runtime::TaskPool pool;
  EXPECT_EQ(pool.run_blocking(std::stop_token(), [] { return std::string("recorded"); }), "recorded");

  std::stop_source stop;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::thread stopper([&] {
    std::this_thread::sleep_for(20ms);
    stop.request_stop();
  });
  const auto abandoned = pool.run_blocking(stop.get_token(), [released] {
    released.wait();
    return 1;
  });
  EXPECT_FALSE(abandoned.has_value());
  release.set_value();
  stopper.join();
}

TEST(TaskPoolTest, AFailingTaskDoesNotTakeThePoolDown) {
  runtime::TaskPool pool;
  pool.spawn([](std::stop_token) { throw std::runtime_error("boom"); });
  std::promise<int> answer;
  pool.spawn([&](std::stop_token) { answer.set_value(7); });
  auto result = answer.get_future();
  ASSERT_EQ(result.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(result.get(), 7);
  EXPECT_EQ(pool.run_blocking(std::stop_token(), [] { return 3; }), 3);
}

}  // namespace

/*
 * Exercises the task pool from outside: how it stops tasks, how many it runs at once, and what it
 * does with work beyond its bounds. Most cases fill the workers with tasks that block on a gate, a
 * shared future or a long stoppable sleep, then look at what still gets through. Results come back
 * through promises, atomics or the gate's counters, and waits for them have a time limit. Blocked
 * tasks are let go before the pool is destroyed, except where shutdown itself is under test.
 */
#include "runtime/task_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

#include "support/eventually.h"

namespace {

using namespace std::chrono_literals;

// Linux lists one entry per thread of the process here, the calling thread included. The number
// also covers threads the pool does not own, so it only means something as a difference from an
// earlier count.
std::size_t threads_of_this_process() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

// Waits until done() holds, for at most a generous time, so a fault fails the
// case instead of hanging it; no case depends on how fast the pool is.
bool eventually(const std::function<bool()>& done) {
  return testing_support::eventually(done, testing_support::kPatience);
}

// Tasks that wait at a gate until the test opens it, counting how many are
// inside at once.
class Gate {
 public:
  // Counts the caller in, blocks it until open(), then counts it out. The first notification lets
  // wait_until() see arrivals and the second departures. Both counters change under one hold of
  // the lock on the way out, so no waiter sees a task that is in neither.
  void pass() {
    std::unique_lock lock(mutex_);
    ++inside_;
    most_inside_ = std::max(most_inside_, inside_);
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_; });
    --inside_;
    ++passed_;
    changed_.notify_all();
  }
  // The gate stays open for good, so tasks that reach pass() later go straight through and are
  // still counted.
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  // Tests the condition on the inside and passed counts with the lock held, and returns false if
  // it still fails when the time is up. The condition must not call the gate's own methods,
  // because the mutex is not recursive.
  template <class Condition>
  bool wait_until(Condition condition) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, testing_support::kPatience, [&] { return condition(inside_, passed_); });
  }
  std::size_t most_inside() {
    std::lock_guard lock(mutex_);
    return most_inside_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
  std::size_t inside_ = 0;
  std::size_t most_inside_ = 0;
  std::size_t passed_ = 0;
};

TEST(TaskPoolTest, AnAbortedTaskStopsAtItsNextWait) {
  runtime::TaskPool pool;
  std::promise<bool> slept_fully;
  // The abort waits for this flag so that it meets a running task. A task dropped before it
  // started would never set the promise.
  std::atomic<bool> started = false;
  runtime::TaskHandle handle = pool.spawn([&](std::stop_token stop) {
    started = true;
    // A wait cut short by a stop yields false, a full one true, so the promise tells the two
    // endings apart.
    slept_fully.set_value(runtime::sleep_for(stop, 10min));
  });
  while (!started) std::this_thread::yield();
  const auto aborted_at = std::chrono::steady_clock::now();
  handle.abort();
  auto result = slept_fully.get_future();
  ASSERT_EQ(result.wait_for(testing_support::kPatience), std::future_status::ready);
  EXPECT_FALSE(result.get());
  EXPECT_TRUE(handle.aborted());
  EXPECT_LT(std::chrono::steady_clock::now() - aborted_at, testing_support::kPatience);
}

TEST(TaskPoolTest, AWaitThatRunsItsCourseReportsIt) {
  // A default-made stop token has no stop state and can never ask for a stop, so the wait can only
  // end by time.
  EXPECT_TRUE(runtime::sleep_for(std::stop_token(), 1ms));
}

TEST(TaskPoolTest, ShuttingDownStopsWaitingTasksAndDropsQueuedOnes) {
  // Declared outside the block so that the tasks can still write to them while the pool is being
  // destroyed.
  std::atomic<int> started = 0;
  std::atomic<int> stopped = 0;
  std::atomic<bool> queued_task_ran = false;
  {
    // Three sleepers take all three workers, which leaves the fourth task in the queue until
    // shutdown.
    runtime::TaskPool pool(runtime::TaskPool::Limits{.max_workers = 3});
    for (int i = 0; i < 3; ++i) {
      pool.spawn([&](std::stop_token stop) {
        ++started;
        if (!runtime::sleep_for(stop, 10min)) ++stopped;
      });
    }
    pool.spawn([&](std::stop_token) { queued_task_ran = true; });
    // Without this wait the block could end before all three sleepers began, and a sleeper dropped
    // from the queue would never raise stopped to 3.
    ASSERT_TRUE(eventually([&] { return started == 3; }));
  }
  EXPECT_EQ(stopped, 3);
  EXPECT_FALSE(queued_task_ran);
}

TEST(TaskPoolTest, BelowTheBoundBusyWorkersNeverHoldUpANewTask) {
  // Eight tasks block, so the ninth needs a ninth worker. Under a bound of 8 it would stay queued
  // until the release, which comes only after the check.
  runtime::TaskPool pool(runtime::TaskPool::Limits{.max_workers = 9});
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  for (int i = 0; i < 8; ++i) pool.spawn([released](std::stop_token) { released.wait(); });
  std::promise<int> answer;
  pool.spawn([&](std::stop_token) { answer.set_value(42); });
  auto result = answer.get_future();
  EXPECT_EQ(result.wait_for(testing_support::kPatience), std::future_status::ready);
  // The blocked tasks ignore their stop tokens, so a stop request alone would not end them.
  release.set_value();
}

TEST(TaskPoolTest, ABurstQueuesBeyondTheBoundAndLeavesNoThreadsBehind) {
  constexpr std::size_t kBound = 8;
  constexpr std::size_t kTasks = 200;
  // Taken before the pool exists, so every thread the pool starts shows up above it.
  const std::size_t baseline = threads_of_this_process();
  runtime::TaskPool pool(runtime::TaskPool::Limits{.max_workers = kBound, .idle_time = 100ms});
  Gate gate;
  // With 200 tasks and 8 workers, 8 tasks stand at the gate and 192 wait in the queue.
  for (std::size_t i = 0; i < kTasks; ++i) pool.spawn([&](std::stop_token) { gate.pass(); });

  EXPECT_TRUE(gate.wait_until([&](std::size_t inside, std::size_t) { return inside >= kBound; }));
  // An exact match: the pool may add its eight workers and no helper thread besides.
  EXPECT_EQ(threads_of_this_process(), baseline + kBound);
  gate.open();
  ASSERT_TRUE(gate.wait_until([&](std::size_t, std::size_t passed) { return passed == kTasks; }));
  // Read once all 200 have passed, so the peak covers the draining of the queue as well as the
  // first eight.
  EXPECT_EQ(gate.most_inside(), kBound);

  // Idle workers end: the process is back to the threads it had.
  EXPECT_TRUE(eventually([&] { return threads_of_this_process() == baseline; }))
      << threads_of_this_process() << " threads, " << baseline << " before the burst";

  // And the pool still starts workers afterwards.
  EXPECT_EQ(pool.run_blocking(std::stop_token(), [] { return 5; }), 5);
}

TEST(TaskPoolTest, ServiceCallsBeyondTheirBoundWaitWithoutHoldingUpOtherTasks) {
  constexpr std::size_t kCalls = 12;
  // Of the 12 calls 2 run and 10 wait. The waiting ones must not occupy the other two workers,
  // which the plain tasks below need.
  runtime::TaskPool pool(runtime::TaskPool::Limits{.max_workers = 4, .max_calls_per_service = 2});
  Gate gate;
  for (std::size_t i = 0; i < kCalls; ++i) pool.spawn_service_call("AI", [&](std::stop_token) { gate.pass(); });
  ASSERT_TRUE(gate.wait_until([&](std::size_t inside, std::size_t) { return inside == 2; }));

  // The two workers the calls leave take other tasks at once, and more than one at a time.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  pool.spawn([released](std::stop_token) { released.wait(); });
  std::promise<int> answer;
  pool.spawn([&](std::stop_token) { answer.set_value(42); });
  auto result = answer.get_future();
  EXPECT_EQ(result.wait_for(testing_support::kPatience), std::future_status::ready);
  release.set_value();

  gate.open();
  ASSERT_TRUE(gate.wait_until([&](std::size_t, std::size_t passed) { return passed == kCalls; }));
  // The peak also covers the time after the gate opened, when the ten waiting calls moved up as
  // others ended.
  EXPECT_EQ(gate.most_inside(), 2u);
}

TEST(TaskPoolTest, OneServicesCallsAtTheirBoundHoldUpNoCallToAnother) {
  constexpr std::size_t kCalls = 6;
  // The bound counts per service name: 2 of 6 speech calls run, and the 2 AI calls have a count of
  // their own. That makes 4 of 8 workers, so the overall bound plays no part.
  runtime::TaskPool pool(runtime::TaskPool::Limits{.max_workers = 8, .max_calls_per_service = 2});
  Gate speech;
  for (std::size_t i = 0; i < kCalls; ++i) pool.spawn_service_call("speech", [&](std::stop_token) { speech.pass(); });
  ASSERT_TRUE(speech.wait_until([&](std::size_t inside, std::size_t) { return inside == 2; }));

  // Both of the other service's calls run while the speech calls are held.
  Gate ai;
  for (int i = 0; i < 2; ++i) pool.spawn_service_call("AI", [&](std::stop_token) { ai.pass(); });
  EXPECT_TRUE(ai.wait_until([&](std::size_t inside, std::size_t) { return inside == 2; }));
  ai.open();
  speech.open();
  ASSERT_TRUE(ai.wait_until([&](std::size_t, std::size_t passed) { return passed == 2; }));
  ASSERT_TRUE(speech.wait_until([&](std::size_t, std::size_t passed) { return passed == kCalls; }));
  EXPECT_EQ(speech.most_inside(), 2u);
}

TEST(TaskPoolTest, ShuttingDownDropsWaitingServiceCalls) {
  std::atomic<int> stopped = 0;
  std::atomic<bool> waiting_call_ran = false;
  {
    // With one call allowed per service, the sleeper keeps the second call waiting although three
    // workers are free.
    runtime::TaskPool pool(runtime::TaskPool::Limits{.max_workers = 4, .max_calls_per_service = 1});
    std::atomic<bool> started = false;
    pool.spawn_service_call("AI", [&](std::stop_token stop) {
      started = true;
      if (!runtime::sleep_for(stop, 10min)) ++stopped;
    });
    runtime::TaskHandle waiting = pool.spawn_service_call("AI", [&](std::stop_token) { waiting_call_ran = true; });
    ASSERT_TRUE(eventually([&] { return started.load(); }));
    // Still not aborted while the pool lives, so it is the shutdown that drops the call.
    EXPECT_FALSE(waiting.aborted());
  }
  EXPECT_EQ(stopped, 1);
  EXPECT_FALSE(waiting_call_ran);
}

TEST(TaskPoolTest, BlockingWorkStartsEvenWhenEveryWorkerWaitsForSome) {
  // Both workers end up waiting inside run_blocking(), so the blocking work must run on a thread
  // outside the bound of two. If it queued for a worker, neither answer would ever come.
  runtime::TaskPool pool(runtime::TaskPool::Limits{.max_workers = 2});
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::vector<std::future<std::optional<int>>> answers;
  for (int i = 0; i < 2; ++i) {
    // Shared with the task, so the promise lives until its last user is done with it.
    auto answer = std::make_shared<std::promise<std::optional<int>>>();
    answers.push_back(answer->get_future());
    pool.spawn([&pool, answer, released, i](std::stop_token stop) {
      answer->set_value(pool.run_blocking(stop, [released, i] {
        released.wait();
        return i;
      }));
    });
  }
  release.set_value();
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(answers[i].wait_for(testing_support::kPatience), std::future_status::ready);
    EXPECT_EQ(answers[i].get(), i);
  }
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
  // The work cannot finish by itself, since the release comes after this call returns. Only the
  // stop requested after 20 ms can end the call, and it then yields an empty optional.
  const auto abandoned = pool.run_blocking(stop.get_token(), [released] {
    released.wait();
    return 1;
  });
  EXPECT_FALSE(abandoned.has_value());
  // Lets the abandoned work end. It holds its own copy of the shared future and so needs none of
  // this case's locals.
  release.set_value();
  stopper.join();
}

TEST(TaskPoolTest, AFailingTaskDoesNotTakeThePoolDown) {
  runtime::TaskPool pool;
  // The exception leaves the task itself, so the pool has to absorb it; the next task and a
  // blocking call then show that both routes still work.
  pool.spawn([](std::stop_token) { throw std::runtime_error("boom"); });
  std::promise<int> answer;
  pool.spawn([&](std::stop_token) { answer.set_value(7); });
  auto result = answer.get_future();
  ASSERT_EQ(result.wait_for(testing_support::kPatience), std::future_status::ready);
  EXPECT_EQ(result.get(), 7);
  EXPECT_EQ(pool.run_blocking(std::stop_token(), [] { return 3; }), 3);
}

}  // namespace

// Running two waits at once and stopping at the first failure.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>

#include "common/result.h"

namespace runtime {

// Starts first, then second, each on a thread of its own with a stop token,
// and waits. Returns both values when both succeed; otherwise the first error
// as soon as it arrives: the other is asked to stop and is not waited for (its
// answer is never read). When stop fires first, both are asked to stop and the
// result is "the request was cancelled".
template <class A, class B, class First, class Second>
Result<std::pair<A, B>> both_or_first_failure(First first, Second second, const std::stop_token& stop) {
  struct Shared {
    std::mutex mutex;
    std::condition_variable_any changed;
    std::optional<Result<A>> first;
    std::optional<Result<B>> second;
    std::stop_source abandon;
  };
  auto shared = std::make_shared<Shared>();
  std::thread([shared, first = std::move(first)]() mutable {
    Result<A> result = first(shared->abandon.get_token());
    std::lock_guard lock(shared->mutex);
    shared->first.emplace(std::move(result));
    shared->changed.notify_all();
  }).detach();
  std::thread([shared, second = std::move(second)]() mutable {
    Result<B> result = second(shared->abandon.get_token());
    std::lock_guard lock(shared->mutex);
    shared->second.emplace(std::move(result));
    shared->changed.notify_all();
  }).detach();

  std::unique_lock lock(shared->mutex);
  const auto settled = [&] {
    const bool failed = (shared->first && !*shared->first) || (shared->second && !*shared->second);
    return failed || (shared->first && shared->second);
  };
  if (!shared->changed.wait(lock, stop, settled)) {
    shared->abandon.request_stop();
    return error("the request was cancelled");
  }
  if (shared->first && !*shared->first) {
    shared->abandon.request_stop();
    return error(shared->first->error());
  }
  if (!*shared->second) {
    shared->abandon.request_stop();
    return error(shared->second->error());
  }
  return std::pair<A, B>(std::move(shared->first->value()), std::move(shared->second->value()));
}

}  // namespace runtime

// Waits in a test for something another thread does: polls the condition until
// it holds or the limit passes, so that a fault fails the case instead of
// hanging it, and no case depends on how fast the machine is.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace testing_support {

// The bound for something that only has to happen at all: only a hang reaches it.
inline constexpr std::chrono::seconds kPatience{120};

inline bool eventually(const std::function<bool()>& condition, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace testing_support

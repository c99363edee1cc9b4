// StateRegistry: the process-wide values that commands and tasks share, found by type.
//
// Values are registered once (at start-up, on the main thread) and never
// replaced; each value guards its own contents with its own lock. Lookups may
// come from any thread after registration.
#pragma once

#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>
#include "runtime/main_thread_waits.h"

namespace host {

class StateRegistry {
 public:
  // Registers value as the one state of type T. A second registration of the
  // same type is ignored and returns false.
  template <class T>
  bool manage(std::shared_ptr<T> value) {
    std::lock_guard lock(mutex_);
    return states_.emplace(std::type_index(typeid(T)), std::move(value)).second;
  }

  // The registered state of type T, or null when none is registered.
  template <class T>
  std::shared_ptr<T> find() const {
    std::lock_guard lock(mutex_);
    auto found = states_.find(std::type_index(typeid(T)));
    if (found == states_.end()) return nullptr;
    return std::static_pointer_cast<T>(found->second);
  }

 private:
  mutable runtime::MainThreadLock mutex_{"the state registry's lock"};
  std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
};

}  // namespace host

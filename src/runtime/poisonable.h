// Poisonable<T>: a value behind a mutex that remembers when a holder failed.
//
// A guard released while an exception unwinds marks the lock poisoned, because
// the value may have been left half-changed. Later lock() calls then return an
// error instead of the value; callers that can carry on with a value that may
// be inconsistent use lock_recovering() or lock_ignoring_poison(). The main
// thread may take any of them (see main_thread_waits.h); a name says which one
// it is. Thread-safe.
#pragma once

#include <exception>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "common/result.h"
#include "runtime/main_thread_waits.h"

namespace runtime {

inline constexpr const char* kPoisonedLockText = "poisoned lock: another task failed inside";

// The prefixes the commands put before kPoisonedLockText.
inline constexpr std::string_view kDbLockPoisoned = "DB lock poisoned: ";
inline constexpr std::string_view kInterviewLockPoisoned = "Interview lock poisoned: ";

// What a Poisonable is called in the main-thread check's message.
struct LockName {
  const char* text;
};

template <class T>
class Poisonable {
 public:
  class Guard {
   public:
    Guard(Guard&& other) noexcept
        : owner_(std::exchange(other.owner_, nullptr)), lock_(std::move(other.lock_)),
          exceptions_at_entry_(other.exceptions_at_entry_) {}
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    Guard& operator=(Guard&&) = delete;
    ~Guard() {
      if (owner_ && std::uncaught_exceptions() > exceptions_at_entry_) owner_->poisoned_ = true;
    }

    T& operator*() const { return owner_->value_; }
    T* operator->() const { return &owner_->value_; }

   private:
    friend class Poisonable;
    explicit Guard(Poisonable& owner)
        : owner_(&owner), lock_(owner.mutex_), exceptions_at_entry_(std::uncaught_exceptions()) {}

    Poisonable* owner_;
    std::unique_lock<MainThreadLock> lock_;
    int exceptions_at_entry_;
  };

  Poisonable() = default;
  explicit Poisonable(T value) : value_(std::move(value)) {}
  explicit Poisonable(LockName name, T value = T{}) : mutex_(name.text), value_(std::move(value)) {}

  // Blocks until the lock is free; once poisoned, fails with failure_prefix
  // followed by kPoisonedLockText ("DB lock poisoned: poisoned lock: ...").
  Result<Guard> lock(std::string_view failure_prefix = {}) {
    Guard guard(*this);
    if (poisoned_) return error(std::string(failure_prefix) + kPoisonedLockText);
    return guard;
  }

  // Hands out the value even when poisoned, after the line
  // "Mutex poisoned in {place}, recovering..." on log.
  Guard lock_recovering(std::string_view place, std::ostream& log) {
    Guard guard(*this);
    if (poisoned_) log << "Mutex poisoned in " << place << ", recovering..." << std::endl;
    return guard;
  }

  // Hands out the value even when poisoned, silently.
  Guard lock_ignoring_poison() { return Guard(*this); }

 private:
  MainThreadLock mutex_{"a poisonable lock"};
  bool poisoned_ = false;
  T value_{};
};

}  // namespace runtime

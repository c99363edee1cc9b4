/*
 * Checks what a lock does for later lockers after a holder ended by an exception. One helper
 * leaves a value in that state; the cases then set lock(), which refuses with an error text,
 * against the recovering calls, which still hand out the half-changed value. The last case covers
 * a guard taken while another exception is already in flight.
 */
#include "runtime/poisonable.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

namespace {

void poison(runtime::Poisonable<std::string>& value) {
  try {
    // The guard must still be alive at the throw: its destruction during the unwinding is what
    // marks the value poisoned.
    auto guard = value.lock();
    **guard = "half-written";
    throw std::runtime_error("failure inside");
  } catch (const std::runtime_error&) {
  }
}

TEST(PoisonableTest, AFailureInsideTheLockRefusesTheNextLocker) {
  runtime::Poisonable<std::string> value("before");
  ASSERT_TRUE(value.lock());
  poison(value);

  auto plain = value.lock();
  ASSERT_FALSE(plain);
  EXPECT_EQ(plain.error(), "poisoned lock: another task failed inside");
  auto database = value.lock(runtime::kDbLockPoisoned);
  ASSERT_FALSE(database);
  EXPECT_EQ(database.error(), "DB lock poisoned: poisoned lock: another task failed inside");
  auto interview = value.lock(runtime::kInterviewLockPoisoned);
  ASSERT_FALSE(interview);
  EXPECT_EQ(interview.error(), "Interview lock poisoned: poisoned lock: another task failed inside");
}

TEST(PoisonableTest, RecoveringLockersUseTheValueAndSaySoOnce) {
  runtime::Poisonable<std::string> value("before");
  std::ostringstream log;
  // The temporary guard dies at the end of the statement, which frees the lock for the calls that
  // follow.
  EXPECT_EQ(*value.lock_recovering("handler", log), "before");
  EXPECT_EQ(log.str(), "");

  poison(value);
  EXPECT_EQ(*value.lock_recovering("update_shortcuts", log), "half-written");
  EXPECT_EQ(log.str(), "Mutex poisoned in update_shortcuts, recovering...\n");
  EXPECT_EQ(*value.lock_ignoring_poison(), "half-written");
}

TEST(PoisonableTest, AGuardTakenWhileUnwindingDoesNotPoisonOnItsOwn) {
  runtime::Poisonable<int> value(1);
  struct LocksDuringUnwind {
    runtime::Poisonable<int>& value;
    ~LocksDuringUnwind() {
      auto guard = value.lock();
      if (guard) **guard = 2;
    }
  };
  try {
    // The destructor of cleanup runs during the unwinding, so its guard is taken and released with
    // an exception in flight. That exception began before the guard did and must not count as a
    // failure inside the lock.
    LocksDuringUnwind cleanup{value};
    throw std::runtime_error("outer failure");
  } catch (const std::runtime_error&) {
  }
  ASSERT_TRUE(value.lock());
  EXPECT_EQ(**value.lock(), 2);
}

}  // namespace

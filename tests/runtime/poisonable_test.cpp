#include "runtime/poisonable.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

TEST(PoisonableTest, AFailureInsideTheLockPoisonsIt) {
  runtime::Poisonable<std::string> value("before");
  ASSERT_TRUE(value.lock());
  EXPECT_FALSE(value.is_poisoned());

  EXPECT_THROW(
      {
        auto guard = value.lock();
        **guard = "half-written";
        throw std::runtime_error("failure inside");
      },
      std::runtime_error);

  auto again = value.lock();
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), "poisoned lock: another task failed inside");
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
    LocksDuringUnwind cleanup{value};
    throw std::runtime_error("outer failure");
  } catch (const std::runtime_error&) {
  }
  ASSERT_TRUE(value.lock());
  EXPECT_EQ(**value.lock(), 2);
}

}  // namespace

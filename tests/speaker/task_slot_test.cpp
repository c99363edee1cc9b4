/*
 * Plays overlapping starts, stops and endings against a slot that tracks one run at a time, all on
 * a single thread, so the order of calls stands for the race. A start reserves the slot, gets a
 * generation number and fills the slot with its task under that number; a stop empties it with
 * take, and a run that ends by itself with release_if. The number is what keeps late steps
 * harmless: a fill, release or if_latest that carries an older one is refused and leaves the newer
 * run as it is.
 */
#include "speaker/task_slot.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <stop_token>

namespace {

using speaker::TaskSlot;

runtime::TaskHandle new_task() { return runtime::TaskHandle(std::stop_source{}); }

// Falls back to 0 after recording the failure. That is also the number take reports before the
// first reservation, so it stands for no run.
TaskSlot::Generation reserve(TaskSlot& slot) {
  Result<std::optional<TaskSlot::Generation>> reserved = slot.reserve();
  EXPECT_TRUE(reserved && *reserved) << "the slot was expected to be free";
  return reserved && *reserved ? **reserved : 0;
}

// Probes by reserving and handing straight back. The slot ends up free again, but the latest
// generation has moved on, so an if_latest with an earlier number fails after this call.
bool is_free(TaskSlot& slot) {
  Result<std::optional<TaskSlot::Generation>> reserved = slot.reserve();
  if (!reserved || !*reserved) return false;
  EXPECT_TRUE(slot.release_if(**reserved));
  return true;
}

TEST(TaskSlotTest, OneRunAtATimeFromReservationUntilTaken) {
  TaskSlot slot;
  const TaskSlot::Generation first = reserve(slot);
  // An overlapping start is refused while the first is only reserved, and
  // still once it is filled.
  EXPECT_EQ(*slot.reserve(), std::nullopt);
  const runtime::TaskHandle task = new_task();
  EXPECT_TRUE(*slot.fill(first, task));
  EXPECT_EQ(*slot.reserve(), std::nullopt);
  EXPECT_FALSE(*slot.fill(first, new_task())) << "a second fill must not replace the tracked task";

  Result<std::optional<runtime::TaskHandle>> taken = slot.take();
  ASSERT_TRUE(taken && *taken);
  (*taken)->abort();
  EXPECT_TRUE(task.aborted()) << "take hands back the stored task itself";
  EXPECT_EQ(*slot.take(), std::nullopt);
  // Numbers keep growing across a take, so a late step of the first run cannot match the second.
  EXPECT_GT(reserve(slot), first);
}

TEST(TaskSlotTest, AStopBetweenReservationAndFillVoidsTheStart) {
  TaskSlot slot;
  const TaskSlot::Generation stopped = reserve(slot);
  EXPECT_EQ(*slot.take(), std::nullopt);  // reserved, so no task to abort yet
  EXPECT_FALSE(*slot.fill(stopped, new_task()));
  EXPECT_TRUE(is_free(slot)) << "a refused fill stores nothing";

  // Nor may the voided start take over the reservation of the start after it.
  const TaskSlot::Generation next = reserve(slot);
  // The slot is reserved and unfilled here, just as this fill would need it; the generation alone
  // tells the two starts apart.
  EXPECT_FALSE(*slot.fill(stopped, new_task()));
  EXPECT_TRUE(*slot.fill(next, new_task()));
}

TEST(TaskSlotTest, ARunEndingLateLeavesTheNewerRunAlone) {
  TaskSlot slot;
  const TaskSlot::Generation old_run = reserve(slot);
  ASSERT_TRUE(*slot.fill(old_run, new_task()));
  ASSERT_TRUE(*slot.take());  // stopped, while its loop winds down

  const TaskSlot::Generation new_run = reserve(slot);
  const runtime::TaskHandle new_task_handle = new_task();
  ASSERT_TRUE(*slot.fill(new_run, new_task_handle));
  bool released_beside = false;
  EXPECT_FALSE(slot.release_if(old_run, [&] { released_beside = true; }));
  EXPECT_FALSE(released_beside);
  EXPECT_EQ(*slot.reserve(), std::nullopt) << "the newer run must still be tracked";

  // Its own end empties the slot without aborting it.
  EXPECT_TRUE(slot.release_if(new_run, [&] { released_beside = true; }));
  EXPECT_TRUE(released_beside);
  EXPECT_FALSE(new_task_handle.aborted());
  EXPECT_TRUE(is_free(slot));
  EXPECT_FALSE(slot.release_if(new_run)) << "an empty slot belongs to no run";
}

// What a stop settles after its wait belongs to it only while no start has
// reserved the slot since it took the slot out, even a start that gave up.
TEST(TaskSlotTest, AStopActsLaterOnlyWhileNoStartCameAfterIt) {
  TaskSlot slot;
  // Starts at a value the slot has not handed out, so reading 0 below shows that take sets it even
  // when it returns no task.
  TaskSlot::Generation taken = 99;
  EXPECT_EQ(*slot.take(&taken), std::nullopt);
  EXPECT_EQ(taken, 0u) << "before the first reservation";
  bool acted = false;
  EXPECT_TRUE(*slot.if_latest(taken, [&] { acted = true; }));
  EXPECT_TRUE(acted);

  const TaskSlot::Generation run = reserve(slot);
  ASSERT_TRUE(*slot.fill(run, new_task()));
  ASSERT_TRUE(*slot.take(&taken));
  EXPECT_EQ(taken, run);
  EXPECT_TRUE(*slot.if_latest(taken, [] {}));

  // Reserved and released without a fill: the slot is as empty as after the take, yet the newer
  // reservation already ends the stop's claim.
  EXPECT_TRUE(slot.release_if(reserve(slot)));
  acted = false;
  EXPECT_FALSE(*slot.if_latest(taken, [&] { acted = true; }));
  EXPECT_FALSE(acted);
}

TEST(TaskSlotTest, AStartThatGivesUpBeforeFillingHandsTheSlotBack) {
  TaskSlot slot;
  const TaskSlot::Generation abandoned = reserve(slot);
  EXPECT_TRUE(slot.release_if(abandoned));
  EXPECT_TRUE(is_free(slot));
}

TEST(TaskSlotTest, APoisonedSlotRefusesEveryStepWithItsOwnText) {
  TaskSlot slot;
  const TaskSlot::Generation failing = reserve(slot);
  // The exception reaches the caller and leaves the slot's lock poisoned, which every later step
  // here runs into.
  EXPECT_THROW(slot.release_if(failing, [] { throw std::runtime_error("failed while releasing"); }),
               std::runtime_error);

  const std::string poisoned = "poisoned lock: another task failed inside";
  EXPECT_EQ(slot.reserve().error(), "Failed to acquire lock: " + poisoned);
  EXPECT_EQ(slot.fill(failing, new_task()).error(), "Failed to store task: " + poisoned);
  EXPECT_EQ(slot.take().error(), "Failed to acquire task lock: " + poisoned);
  bool released_beside = false;
  EXPECT_EQ(slot.if_latest(failing, [&] { released_beside = true; }).error(),
            "Failed to acquire task lock: " + poisoned);
  // With only a bool to return, release_if reports the poisoned lock as false and skips the
  // callback.
  EXPECT_FALSE(slot.release_if(failing, [&] { released_beside = true; }));
  EXPECT_FALSE(released_beside);
}

}  // namespace

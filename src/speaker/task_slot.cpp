/*
 * Every method holds the lock on contents_ for its whole body, so the occupant and the generation
 * counter change as one step. The counter outlives the occupant: emptying the slot never resets
 * it, so a number from reserve() still identifies its run afterwards. fill() and release_if()
 * compare that number with the occupant's, while if_latest() compares it with the counter and so
 * works on an empty slot too.
 */
#include "speaker/task_slot.h"

#include <utility>

namespace speaker {

Result<std::optional<TaskSlot::Generation>> TaskSlot::reserve(const std::function<Result<void>()>& may_start) {
  auto contents = contents_.lock("Failed to acquire lock: ");
  if (!contents) return error(contents.error());
  if (may_start) {
    if (Result<void> allowed = may_start(); !allowed) return error(allowed.error());
  }
  if ((*contents)->occupant) return std::optional<Generation>();
  // Incremented before use, so the first run gets 1 and 0 stays free to mean that nothing was
  // reserved yet.
  const Generation generation = ++(*contents)->last_generation;
  (*contents)->occupant = Occupant{generation, std::nullopt};
  return std::optional<Generation>(generation);
}

Result<bool> TaskSlot::fill(Generation generation, runtime::TaskHandle task) {
  auto contents = contents_.lock("Failed to store task: ");
  if (!contents) return error(contents.error());
  std::optional<Occupant>& occupant = (*contents)->occupant;
  // After reserve() gave 5, a take() and a reserve() giving 6, fill(5) is refused here; so is a
  // second fill(6).
  if (!occupant || occupant->generation != generation || occupant->task) return false;
  occupant->task = std::move(task);
  return true;
}

Result<std::optional<runtime::TaskHandle>> TaskSlot::take(Generation* latest) {
  auto contents = contents_.lock("Failed to acquire task lock: ");
  if (!contents) return error(contents.error());
  if (latest) *latest = (*contents)->last_generation;
  std::optional<Occupant> occupant = std::exchange((*contents)->occupant, std::nullopt);
  if (!occupant) return std::optional<runtime::TaskHandle>();
  // An occupant that was only reserved yields an empty optional, just as an empty slot does.
  return std::move(occupant->task);
}

Result<bool> TaskSlot::if_latest(Generation generation, const std::function<void()>& action) {
  auto contents = contents_.lock("Failed to acquire task lock: ");
  if (!contents) return error(contents.error());
  if ((*contents)->last_generation != generation) return false;
  action();
  return true;
}

bool TaskSlot::release_if(Generation generation, const std::function<void()>& while_releasing) {
  auto contents = contents_.lock();
  if (!contents) return false;
  std::optional<Occupant>& occupant = (*contents)->occupant;
  if (!occupant || occupant->generation != generation) return false;
  if (while_releasing) while_releasing();
  occupant.reset();
  return true;
}

}  // namespace speaker

// TaskSlot: the one place where the running capture or transcription task is
// kept, so that at most one of them runs and any stop can abort it.
//
// A start takes the slot in two steps: reserve() claims the empty slot under
// one lock and hands out a generation number, then fill() stores the spawned
// task's handle for that generation. Anyone who empties the slot in between
// (a stop, closing the overlay) voids the reservation: fill() then refuses and
// the starter aborts the task it spawned. A run ending on its own empties the
// slot with release_if(), which leaves a newer run's reservation alone.
//
// Once a holder of the lock has failed inside it, every method reports the
// poisoned lock instead of touching the slot. Thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "common/result.h"
#include "runtime/poisonable.h"
#include "runtime/task_pool.h"

namespace speaker {

class TaskSlot {
 public:
  using Generation = std::uint64_t;

  // Claims the empty slot for a new run. Nothing when the slot is already
  // reserved or holds a task (the caller words the refusal); a poisoned lock
  // fails with "Failed to acquire lock: {}". may_start, when given, is asked
  // first under the slot's lock, and its error is returned as it is, with
  // nothing claimed: so whoever makes it fail and then empties the slot (the
  // overlay's end ends its page, then stops the audio) misses no start, which
  // either fails the check or holds a reservation that the emptying voids.
  // A caller that gives up before fill() hands the slot back with release_if().
  // REQUIRES: may_start takes no lock that anyone holds while calling into
  // this slot.
  Result<std::optional<Generation>> reserve(const std::function<Result<void>()>& may_start = {});

  // Stores task as the run of generation. False when that reservation was
  // voided meanwhile: nothing is stored and the caller must abort task. A
  // poisoned lock fails with "Failed to store task: {}" and stores nothing.
  Result<bool> fill(Generation generation, runtime::TaskHandle task);

  // Empties the slot, voiding a reservation, and returns the task it held so
  // that the caller can abort it; nothing when it held none. When latest is
  // given it receives the generation of the newest reservation made so far
  // (0 before the first), for a later if_latest(). A poisoned lock fails
  // with "Failed to acquire task lock: {}".
  Result<std::optional<runtime::TaskHandle>> take(Generation* latest = nullptr);

  // Runs action under the slot's lock when generation is still the newest
  // reservation ever made, so that no start after it can be affected; returns
  // whether it ran. A poisoned lock fails with "Failed to acquire task lock:
  // {}" and runs nothing.
  // REQUIRES: action takes no lock that anyone holds while calling into this
  // slot.
  Result<bool> if_latest(Generation generation, const std::function<void()>& action);

  // Empties the slot only while it is still reserved or filled for
  // generation, running while_releasing before the lock is let go so that
  // state kept beside the slot (the capturing flag) changes in the same step.
  // The task is not aborted. False, with nothing run, when the slot belongs
  // to another run, is empty or its lock is poisoned.
  // REQUIRES: while_releasing takes no lock that anyone holds while calling
  // into this slot.
  bool release_if(Generation generation, const std::function<void()>& while_releasing = {});

 private:
  struct Occupant {
    Generation generation;
    std::optional<runtime::TaskHandle> task;  // none while only reserved
  };
  struct Contents {
    std::optional<Occupant> occupant;
    Generation last_generation = 0;
  };

  runtime::Poisonable<Contents> contents_{runtime::LockName{"the audio task slot's lock"}};
};

}  // namespace speaker

// The system-audio capture task: one run of VAD or continuous mode over a
// started stream (capture_modes.h), then its end step.
//
// The start command reserves AudioState's task slot, starts the stream, sets
// the capturing flag, spawns the task with spawn_capture_task and fills the
// slot with the handle it returns. From then on one of two things happens:
//
// - The mode ends by its own rules. The end step drops the stream, then,
//   while the slot still holds this run's generation, clears the capturing
//   flag and empties the slot in one step (TaskSlot::release_if), releasing
//   the handle without aborting anything. When a stop has emptied the slot
//   meanwhile, or a newer run holds it, flag and slot are left alone: they
//   belong to whoever holds them now. No "capture-stopped" is sent here.
// - The handle is aborted. The task gives up at its next wait for the stream
//   and drops the stream: no delivery, no event, no end step.
//
// A run can end before the start fills the slot (a stream that ends at once,
// settings that cannot be held): its end step empties the reservation and
// clears the flag, and TaskSlot::fill then refuses the handle of a task that
// has already finished.
//
// A mode that cannot reserve its buffers (settings that ask for too much)
// raises an error diagnostic and goes through the end step like a run that
// ended. The run emits only through the app handle; the app must outlive its
// task pool's tasks.
#pragma once

#include <cstdint>
#include <memory>
#include <stop_token>

#include "host/app_handle.h"
#include "runtime/poisonable.h"
#include "runtime/task_pool.h"
#include "speaker/sample_stream.h"
#include "speaker/task_slot.h"
#include "speaker/vad_config.h"

namespace speaker {

struct CaptureTask {
  std::unique_ptr<SampleStream> stream;
  commands::VadConfig config;  // a copy taken at the start; later changes do not reach the run
  std::uint32_t sample_rate = 0;  // measured at the start, used for every limit and every WAV
  // Where the run is registered (AudioState::task) under generation, and the
  // flag that says a capture runs (AudioState::is_capturing).
  std::shared_ptr<TaskSlot> slot;
  TaskSlot::Generation generation = 0;
  std::shared_ptr<runtime::Poisonable<bool>> is_capturing;
};

// Runs the mode that task.config.enabled names, then the end step unless stop
// fired. Blocks until then.
// REQUIRES: task.stream, task.slot and task.is_capturing are set.
void run_capture_task(host::AppHandle& app, CaptureTask task, const std::stop_token& stop);

// run_capture_task on the app's task pool; abort the handle to stop the run.
runtime::TaskHandle spawn_capture_task(host::AppHandle& app, CaptureTask task);

}  // namespace speaker

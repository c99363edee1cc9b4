/*
 * Runs one capture from mode to end step on a pool thread. run_mode picks the mode and turns an
 * exception into an ordinary end; run_capture_task then either leaves at once, when aborted, or
 * gives up the stream and the slot.
 */
#include "speaker/capture_task.h"

#include <exception>
#include <string>
#include <utility>

#include "speaker/capture_modes.h"
#include "speaker/levelled_diagnostic.h"

namespace speaker {
namespace {

CaptureEnd run_mode(host::AppHandle& app, const CaptureTask& task, const std::stop_token& stop) {
  try {
    return task.config.enabled ? run_vad_capture(app, *task.stream, task.config, task.sample_rate, stop)
                               : run_continuous_capture(app, *task.stream, task.config, task.sample_rate, stop);
  } catch (const std::exception& failure) {
    raise_diagnostic(DiagnosticLevel::error, std::string("System-audio capture ended: ") + failure.what());
    return CaptureEnd::finished;
  }
}

}  // namespace

void run_capture_task(host::AppHandle& app, CaptureTask task, const std::stop_token& stop) {
  if (run_mode(app, task, stop) == CaptureEnd::aborted) return;
  // Dropped before the slot is released, so a start that finds the slot empty does not meet this
  // run's stream still open.
  task.stream.reset();
  task.slot->release_if(task.generation, [&capturing = *task.is_capturing] {
    if (auto flag = capturing.lock()) **flag = false;
  });
}

runtime::TaskHandle spawn_capture_task(host::AppHandle& app, CaptureTask task) {
  // The pool keeps tasks as copyable functions; the stream is owned once.
  auto shared = std::make_shared<CaptureTask>(std::move(task));
  return app.tasks().spawn(
      [&app, shared = std::move(shared)](std::stop_token stop) { run_capture_task(app, std::move(*shared), stop); });
}

}  // namespace speaker

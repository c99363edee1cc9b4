#include "speaker/capture_commands.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <utility>

#include "host/windows.h"
#include "runtime/task_pool.h"
#include "speaker/capture_flag.h"
#include "speaker/capture_task.h"
#include "speaker/levelled_diagnostic.h"
#include "speaker/recording_refusal.h"
#include "speaker/system_audio_input.h"
#include "speaker/vad_config_check.h"

namespace speaker::commands {
namespace {

// An abort lands at the task's next wait for a sample, well within this; the
// flag is cleared only once the stream is gone.
constexpr std::chrono::milliseconds kAbortSettle{300};
constexpr std::chrono::milliseconds kStoppedNotice{200};
// Long enough for the recorder's listener to have run before the reply.
constexpr std::chrono::milliseconds kManualStopSettle{20};

constexpr std::uint32_t kLowestRate = 8000;
constexpr std::uint32_t kHighestRate = 96000;

// Everything of a start between its reservation of the slot and its task:
// given settings stored, the device tapped, its rate checked, the settings
// copied and the flag set, in that order. A failure drops what was opened.
Result<CaptureTask> prepare_capture(AudioState& audio, const std::optional<VadConfig>& vad_config,
                                    const std::optional<std::string>& device_id, TaskSlot::Generation generation) {
  if (vad_config) {
    auto stored = audio.vad_config->lock("Failed to acquire VAD config lock: ");
    if (!stored) return error(stored.error());
    **stored = *vad_config;
  }
  Result<std::unique_ptr<SampleStream>> stream = start_system_audio(audio.system_audio, device_id);
  if (!stream) return error(stream.error());
  const std::uint32_t rate = (*stream)->sample_rate();
  if (rate < kLowestRate || rate > kHighestRate) {
    raise_diagnostic(DiagnosticLevel::error, "Invalid sample rate: " + std::to_string(rate));
    return error("Invalid sample rate: " + std::to_string(rate) + ". Expected 8000-96000 Hz");
  }
  CaptureTask task{std::move(*stream), {}, rate, audio.task, generation, audio.is_capturing};
  if (auto stored = audio.vad_config->lock("Failed to read VAD config: ")) {
    task.config = **stored;
  } else {
    return error(stored.error());
  }
  if (auto capturing = audio.is_capturing->lock("Failed to set capturing state: ")) {
    **capturing = true;
  } else {
    return error(capturing.error());
  }
  return task;
}

void clear_capturing(AudioState& audio) {
  if (auto capturing = audio.is_capturing->lock()) **capturing = false;
}

}  // namespace

Result<void> start_system_audio_capture(host::AppHandle& app, AudioState& audio, const host::CallingPage& page,
                                        std::optional<VadConfig> vad_config, std::optional<std::string> device_id) {
  if (vad_config) {
    if (Result<void> checked = check_vad_config(*vad_config); !checked) return checked;
  }
  if (Result<void> allowed = recording_allowed(app); !allowed) return allowed;
  Result<std::optional<TaskSlot::Generation>> reserved = audio.task->reserve([&] { return page.still_shown_in(host::kOverlay); });
  if (!reserved) return error(reserved.error());
  if (!*reserved) {
    raise_diagnostic(DiagnosticLevel::warning, "Capture already running");
    return error("Capture already running");
  }
  const TaskSlot::Generation generation = **reserved;

  Result<CaptureTask> prepared = prepare_capture(audio, vad_config, device_id, generation);
  if (!prepared) {
    audio.task->release_if(generation);
    return error(prepared.error());
  }
  const std::uint32_t rate = prepared->sample_rate;
  app.emit("capture-started", std::to_string(rate));
  runtime::TaskHandle task = spawn_capture_task(app, std::move(*prepared));

  Result<bool> stored = audio.task->fill(generation, task);
  if (!stored) {
    task.abort();
    clear_capturing(audio);
    return error(stored.error());
  }
  if (!*stored) {
    // The run ended by itself before this point, or a stop or the overlay's
    // closing took the reservation out; either way no one could abort it
    // through the slot, so it goes now. The flag set above is this start's
    // to clear, unless a newer start has set it since.
    task.abort();
    (void)clear_capturing_unless_restarted(audio, generation);
  }
  return {};
}

Result<void> stop_system_audio_capture(host::AppHandle& app, AudioState& audio, const std::stop_token& stop) {
  TaskSlot::Generation ended = 0;
  Result<std::optional<runtime::TaskHandle>> taken = audio.task->take(&ended);
  if (!taken) return error(taken.error());
  if (*taken) (*taken)->abort();
  runtime::sleep_for(stop, kAbortSettle);

  if (Result<void> cleared = clear_capturing_unless_restarted(audio, ended); !cleared) return cleared;

  runtime::sleep_for(stop, kStoppedNotice);
  app.emit("capture-stopped", "null");
  return {};
}

Result<bool> get_capture_status(AudioState& audio) {
  auto capturing = audio.is_capturing->lock("Failed to get capture status: ");
  if (!capturing) return error(capturing.error());
  return **capturing;
}

void manual_stop_continuous(host::AppHandle& app, const std::stop_token& stop) {
  app.emit("manual-stop-continuous", "null");
  runtime::sleep_for(stop, kManualStopSettle);
}

}  // namespace speaker::commands

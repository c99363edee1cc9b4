#include "speaker/transcription_commands.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>

#include "host/windows.h"
#include "runtime/task_pool.h"
#include "speaker/capture_flag.h"
#include "speaker/frontend_events.h"
#include "speaker/recording_refusal.h"
#include "speaker/transcription_supervisor.h"

namespace speaker::commands {
namespace {

// Longer than the watcher's period, so that the run's stop is set before the
// page hears that transcription stopped.
constexpr std::chrono::milliseconds kStopSettle{150};

}  // namespace

Result<void> start_groq_transcription(host::AppHandle& app, AudioState& audio, const host::CallingPage& page) {
  std::cout << "AUDIO: Capture start requested" << std::endl;
  const char* key = std::getenv("GROQ_API_KEY");
  if (!key) return error("GROQ_API_KEY not found. Add it to a .env file in the project root.");
  if (Result<void> allowed = recording_allowed(app); !allowed) return allowed;

  Result<std::optional<TaskSlot::Generation>> reserved = audio.task->reserve([&] { return page.still_shown_in(host::kOverlay); });
  if (!reserved) return error(reserved.error());
  if (!*reserved) return error("Transcription already running");
  const TaskSlot::Generation generation = **reserved;

  if (auto capturing = audio.is_capturing->lock("Failed to update capturing state: ")) {
    **capturing = true;
  } else {
    audio.task->release_if(generation);
    return error(capturing.error());
  }
  audio.transcription_muted->store(false, std::memory_order_release);

  auto gate = std::make_shared<StartGate>();
  TranscriptionRun run{generation, key, speech_service_from_environment()};
  runtime::TaskHandle supervisor =
      app.tasks().spawn([&app, &audio, run = std::move(run), gate](std::stop_token stop) {
        supervise_transcription(app, audio, run, *gate, stop);
      });

  Result<bool> stored = audio.task->fill(generation, supervisor);
  if (!stored) {
    supervisor.abort();
    if (auto capturing = audio.is_capturing->lock()) **capturing = false;
    return error(stored.error());
  }
  if (!*stored) {
    // A stop, or the overlay's closing, took the reservation out and told the
    // page. It may have cleared the flag before this start set it: the flag
    // is then this start's to clear, unless a newer start has set it since.
    supervisor.abort();
    (void)clear_capturing_unless_restarted(audio, generation);
    return error("Transcription was stopped before it started");
  }
  emit_to_frontend(app, "transcription-started");
  gate->open();
  return {};
}

Result<void> stop_groq_transcription(host::AppHandle& app, AudioState& audio, std::stop_token stop) {
  std::cout << "TRANSCRIPTION: Stop requested" << std::endl;
  TaskSlot::Generation ended = 0;
  Result<std::optional<runtime::TaskHandle>> taken = audio.task->take(&ended);
  if (!taken) return error(taken.error());
  if (*taken) {
    (*taken)->abort();
    std::cout << "AUDIO: Capture task aborted" << std::endl;
  }
  if (Result<void> cleared = clear_capturing_unless_restarted(audio, ended); !cleared) return cleared;
  runtime::sleep_for(stop, kStopSettle);
  emit_to_frontend(app, "transcription-stopped");
  return {};
}

void set_transcription_muted(AudioState& audio, bool muted) {
  audio.transcription_muted->store(muted, std::memory_order_release);
  std::cout << "AUDIO: muted=" << (muted ? "true" : "false") << std::endl;
}

}  // namespace speaker::commands

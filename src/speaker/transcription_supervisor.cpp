#include "speaker/transcription_supervisor.h"

#include <exception>
#include <iostream>
#include <memory>
#include <optional>

#include "runtime/task_pool.h"
#include "speaker/frontend_events.h"
#include "speaker/language_hint_source.h"
#include "speaker/live_transcription.h"
#include "speaker/mic_capture.h"
#include "speaker/transcript_relay.h"

namespace speaker {
namespace {

// Ends with the run, too, so that a run that ended by itself leaves no
// watcher behind when the flag is no longer its own to clear.
void watch_capturing_flag(host::AppHandle& app, RunStop& run_stop, const std::stop_token& own) {
  while (!run_stop.requested() && is_capturing(app)) {
    if (!runtime::sleep_for(own, kWatchPeriod)) break;
  }
  run_stop.request();
}

// The loop on a worker of its own; nothing when the supervisor was aborted
// while it waited. The loop itself owns all it uses, as it may run on after.
std::optional<Result<void>> run_transcription_loop(host::AppHandle& app, const AudioState& audio,
                                                   const TranscriptionRun& run, const std::stop_token& stop) {
  auto run_stop = std::make_shared<RunStop>();
  // Aborting the supervisor (a stop, the overlay closing, the pool shutting
  // down) ends its run too: a run replaced within the watcher's period would
  // never see the flag cleared, and a pool shutting down may not start the
  // watcher at all.
  const std::stop_callback end_with_supervisor(stop, [run_stop] { run_stop->request(); });
  app.tasks().spawn([&app, run_stop](std::stop_token own) { watch_capturing_flag(app, *run_stop, own); });

  auto loop = [&app, run_stop, open_microphone = audio.microphone, muted = audio.transcription_muted,
               run]() -> Result<void> {
    try {
      const std::shared_ptr<InputBackend> microphone = open_microphone();
      if (!microphone) return error(kNoDefaultMicrophone);
      LiveTranscription live{
          .microphone = *microphone,
          .muted = *muted,
          .stop = *run_stop,
          .language_hint = [&app] { return registered_language_hint(app); },
          .transcribe = [&run](const std::string& wav, const std::optional<std::string>& language,
                               const std::stop_token& request_stop) {
            return send_to_groq(run.service, wav, run.api_key, language, request_stop);
          },
          .deliver = [&app](const std::string& transcript) { deliver_transcript(app, transcript); },
          .receive_timeout = kReceiveTimeout,
      };
      return run_live_transcription(live);
    } catch (const std::exception& failure) {
      return error(std::string("Capture thread join error: ") + failure.what());
    }
  };
  std::optional<Result<void>> ended = app.tasks().run_blocking(stop, std::move(loop));
  run_stop->request();
  if (stop.stop_requested()) return std::nullopt;
  if (!ended) return Result<void>(error("Capture thread join error: the capture thread ended without a result"));
  return ended;
}

}  // namespace

void StartGate::open() {
  std::lock_guard lock(mutex_);
  open_ = true;
  opened_.notify_all();
}

bool StartGate::wait_open(const std::stop_token& stop) {
  std::unique_lock lock(mutex_);
  return opened_.wait(lock, stop, [this] { return open_; });
}

bool is_capturing(host::AppHandle& app) {
  const std::shared_ptr<AudioState> audio = app.states().find<AudioState>();
  if (!audio) return false;
  auto capturing = audio->is_capturing->lock();
  return capturing && **capturing;
}

void supervise_transcription(host::AppHandle& app, const AudioState& audio, const TranscriptionRun& run,
                             StartGate& gate, const std::stop_token& stop) {
  if (!gate.wait_open(stop) || stop.stop_requested()) return;
  std::optional<Result<void>> ended = run_transcription_loop(app, audio, run, stop);
  if (!ended) return;
  if (!*ended) {
    std::cout << "GROQ: ERROR - " << ended->error() << std::endl;
    emit_to_frontend(app, "transcription-error", ended->error());
  }
  const bool released = audio.task->release_if(run.generation, [&audio] {
    if (auto capturing = audio.is_capturing->lock()) **capturing = false;
  });
  if (!released) return;  // stopped meanwhile, and that stop has said so
  emit_to_frontend(app, "transcription-stopped");
  std::cout << "AUDIO: Capture loop exited" << std::endl;
}

}  // namespace speaker

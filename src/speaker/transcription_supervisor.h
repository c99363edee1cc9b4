// The tasks behind one run of live transcription.
//
// The supervisor runs the blocking loop (run_live_transcription) on a worker
// of its own and reports the run's end; the watcher turns the capturing flag
// cleared by anyone into the run's stop within 100 ms, and an abort of the
// supervisor sets that stop at once, since the blocking loop can be ended by
// nothing else. Both run on the application's task pool.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <string>

#include "host/app_handle.h"
#include "speaker/audio_state.h"
#include "speaker/speech_client.h"
#include "speaker/task_slot.h"

namespace speaker {

// How often the watcher looks at the capturing flag.
inline constexpr std::chrono::milliseconds kWatchPeriod{100};

// What the start command hands to the run's supervisor.
struct TranscriptionRun {
  TaskSlot::Generation generation = 0;
  std::string api_key;  // GROQ_API_KEY as read at the start, for every request
  SpeechService service;
};

// Held back until the start has stored the supervisor in the slot, so that
// nothing of the run can happen before "transcription-started" is sent.
class StartGate {
 public:
  void open();
  // True once open() was called; false when stop fires first.
  bool wait_open(const std::stop_token& stop);

 private:
  std::mutex mutex_;
  std::condition_variable_any opened_;
  bool open_ = false;
};

// The capturing flag of the registered AudioState; false when none is
// registered or its lock is poisoned.
bool is_capturing(host::AppHandle& app);

// The supervisor task of run. Once the gate opens it runs the loop to its
// end; then it sends "transcription-error" for an error, frees the slot and
// clears the capturing flag as long as the slot is still run's, and in that
// case sends "transcription-stopped". Aborted (stop is the task's token), it
// does none of that: whoever aborted it has the slot and reports the stop.
// REQUIRES: app outlives the run's tasks.
void supervise_transcription(host::AppHandle& app, const AudioState& audio, const TranscriptionRun& run,
                             StartGate& gate, const std::stop_token& stop);

}  // namespace speaker

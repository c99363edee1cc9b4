// The page's commands for live transcription of the microphone: start, stop
// and mute.
//
// A run holds AudioState's task slot, which system-audio capture shares, so at
// most one of the two runs. Events go out through emit_to_frontend:
// "transcription-started" once the run holds the slot, before anything of the
// run can happen; then any "transcription-result", and at the end
// "transcription-error" (for an error) and "transcription-stopped".
#pragma once

#include <stop_token>

#include "common/result.h"
#include "host/app_handle.h"
#include "host/page_loads.h"
#include "speaker/audio_state.h"

namespace speaker::commands {

// Reads GROQ_API_KEY, claims the empty slot for the overlay's live page, sets
// the capturing flag, clears the muted flag and starts the run. Errors:
// "GROQ_API_KEY not found. Add it to a .env file in the project root." (before
// anything else), host::kPageGone (the page that sent the start has ended, or
// is not the overlay's, checked as the slot is claimed), "Transcription already running" (the slot
// holds a task of either kind), "Failed to acquire lock: {}", "Failed to
// update capturing state: {}", "Failed to store task: {}" (the run is aborted
// and the flag cleared first), and "Transcription was stopped before it
// started" when a stop or the overlay's closing emptied the slot while this
// start was under way (the run is aborted).
Result<void> start_groq_transcription(host::AppHandle& app, AudioState& audio, const host::CallingPage& page);

// Takes whatever task the slot holds and aborts it, then clears the capturing
// flag unless a start has reserved the slot since (the flag is that start's),
// waits 150 ms so that the run's watcher has seen the flag, and sends
// "transcription-stopped", also when nothing ran. Errors: "Failed to acquire
// task lock: {}", "Failed to update capturing state: {}".
Result<void> stop_groq_transcription(host::AppHandle& app, AudioState& audio, std::stop_token stop);

// While muted, the microphone's audio joins no utterance and a finished
// utterance is not sent. Never stops the run.
void set_transcription_muted(AudioState& audio, bool muted);

}  // namespace speaker::commands

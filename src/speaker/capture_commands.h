// The page's commands that start and stop system-audio capture, read whether
// capture runs and end a continuous recording by hand.
//
// A capture holds AudioState's task slot, which live transcription shares, so
// at most one of the two runs, and any stop of either ends whichever runs.
// Events (application-wide): "capture-started" with the sample rate once the
// capture runs, "capture-stopped" at the end of every stop, and
// "manual-stop-continuous", heard by a continuous recording. The capture
// task's own events are described in capture_modes.h.
#pragma once

#include <optional>
#include <stop_token>
#include <string>

#include "common/result.h"
#include "host/app_handle.h"
#include "host/page_loads.h"
#include "speaker/audio_state.h"
#include "speaker/vad_config.h"

namespace speaker::commands {

// Checks and stores vad_config when given, taps the device that device_id
// names (absent, "" or "default": the default output device), sets the
// capturing flag, sends "capture-started" and starts the capture task in the
// slot. Nothing is stored or opened for settings that check_vad_config
// refuses, nor for a page that has ended or is not the overlay's (checked as
// the slot is claimed); any other refusal hands the slot back and drops what
// was opened, leaving the flag as it was. Errors: check_vad_config's texts, "Failed to acquire
// lock: {}", host::kPageGone, "Capture already running" (the slot holds a run
// of either kind or another start's reservation), "Failed to acquire VAD config
// lock: {}", "Failed to access system audio: {}", "Invalid sample rate: {}.
// Expected 8000-96000 Hz", "Failed to read VAD config: {}", "Failed to set
// capturing state: {}", and "Failed to store task: {}" (the task is aborted
// and the flag cleared first).
// A run that ends, or is stopped, before its handle is stored is no failure:
// whoever ended it has settled flag and slot.
Result<void> start_system_audio_capture(host::AppHandle& app, AudioState& audio, const host::CallingPage& page,
                                        std::optional<VadConfig> vad_config, std::optional<std::string> device_id);

// Takes whatever task the slot holds out and aborts it, waits 300 ms, clears
// the capturing flag unless a start has reserved the slot since (the flag is
// then that start's), waits 200 ms and sends "capture-stopped", also when
// nothing ran. The waits end early when stop fires. Errors: "Failed to
// acquire task lock: {}", "Failed to update capturing state: {}".
Result<void> stop_system_audio_capture(host::AppHandle& app, AudioState& audio, const std::stop_token& stop);

// The capturing flag, which live transcription sets too. Error: "Failed to
// get capture status: {}".
Result<bool> get_capture_status(AudioState& audio);

// Sends "manual-stop-continuous" and waits 20 ms. Without a continuous
// recording the event changes nothing.
void manual_stop_continuous(host::AppHandle& app, const std::stop_token& stop);

}  // namespace speaker::commands

// The two modes of the system-audio capture task. Each reads its stream until
// it is done, emitting its events application-wide through app (a unit
// payload as null), and says how it ended. Both give up at once when stop
// fires: every wait for the stream observes it, and nothing more is emitted.
//
// VAD mode ("speech-start", "speech-detected", "speech-discarded",
// "audio-encoding-error"): utterances found by VoiceActivityDetector, each
// delivered as recording_to_wav_b64 text. The stream's end drops an open
// utterance without an event.
//
// Continuous mode ("continuous-recording-start", "recording-progress",
// "speech-detected", "audio-encoding-error", "continuous-recording-stopped"):
// one gated recording until a "manual-stop-continuous" event, the stream's end,
// max_recording_duration_secs x sample_rate samples or that many seconds.
// Waits for the stream at most 10 ms at a time, so a manual stop is seen
// within that time even when no sample comes.
//
// Both run on one thread; only the manual-stop listener runs elsewhere.
#pragma once

#include <cstdint>
#include <stop_token>

#include "host/app_handle.h"
#include "speaker/sample_stream.h"
#include "speaker/vad_config.h"

namespace speaker {

enum class CaptureEnd {
  finished,  // the mode ended by its own rules
  aborted,   // stop fired at a wait: nothing of the run may happen any more
};

// REQUIRES: sample_rate is the rate stream delivers at.
// Both throw std::bad_alloc or std::length_error when the buffers config asks
// for cannot be reserved.
CaptureEnd run_vad_capture(host::AppHandle& app, SampleStream& stream, const commands::VadConfig& config,
                           std::uint32_t sample_rate, const std::stop_token& stop);
CaptureEnd run_continuous_capture(host::AppHandle& app, SampleStream& stream, const commands::VadConfig& config,
                                  std::uint32_t sample_rate, const std::stop_token& stop);

}  // namespace speaker

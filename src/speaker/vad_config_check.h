// The one check of voice-activity settings that come from the page, run by
// every command that takes them before it stores or opens anything.
//
// Beyond the two bounds the page is told about (sensitivity and recording
// length), it refuses what a capture task could not run on: a chunk of no
// samples (the task would never wait, so no stop could land) or of more than
// 65536, and a pre-roll of more than 960000 samples (20 s at 48 kHz).
#pragma once

#include "common/result.h"
#include "speaker/vad_config.h"

namespace speaker::commands {

// The first failing rule, in this order: "Invalid sensitivity_rms: must be
// 0.0-1.0", "Invalid max_recording_duration_secs: must be <= 3600 (1 hour)",
// "Invalid hop_size: must be 1-65536", "Invalid pre_speech_chunks: hop_size x
// pre_speech_chunks must be at most 960000".
Result<void> check_vad_config(const VadConfig& config);

}  // namespace speaker::commands

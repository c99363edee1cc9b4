// The page's commands that read and replace the voice-activity settings of
// system-audio capture. A capture already running keeps the copy it started
// with; the settings reach the next start.
#pragma once

#include "common/result.h"
#include "speaker/audio_state.h"
#include "speaker/vad_config.h"

namespace speaker::commands {

// Replaces the stored settings once check_vad_config passes; a refused
// record changes nothing. Errors: check_vad_config's texts, "Failed to update
// VAD config: {}".
Result<void> update_vad_config(AudioState& audio, VadConfig config);

// A copy of the stored settings. Error: "Failed to get VAD config: {}".
Result<VadConfig> get_vad_config(AudioState& audio);

}  // namespace speaker::commands

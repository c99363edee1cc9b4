// The page's commands around access to system audio: open the sound
// server's volume control, where the user sees which output is recorded;
// check that an output can be tapped; probe the rate a tap delivers at.
//
// The two probes touch no capture state: beside a running capture they open a
// second tap for a moment.
#pragma once

#include <cstdint>

#include "common/result.h"
#include "speaker/audio_state.h"

namespace speaker::commands {

// Starts pavucontrol without waiting for it. When it cannot be started:
// the error-level diagnostic "Failed to open system preferences: {}" and
// the system's text as the error, alone.
Result<void> request_system_audio_access();

// Whether the default output device can be chosen for a tap; nothing is
// started. A failure raises the error-level diagnostic "System audio access
// check failed: {}" and gives false.
bool check_system_audio_access(AudioState& audio);

// Starts a tap of the default output device, reads its current rate and drops
// it at once. No range check. Error: "Failed to access system audio: {}".
Result<std::uint32_t> get_audio_sample_rate(AudioState& audio);

}  // namespace speaker::commands

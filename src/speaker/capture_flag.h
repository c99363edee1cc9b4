// The capturing flag at the end of a stop, shared by the microphone's and the
// system audio's stop.
#pragma once

#include "common/result.h"
#include "speaker/audio_state.h"
#include "speaker/task_slot.h"

namespace speaker {

// Clears the capturing flag after a stop took the slot's run (`ended` is the
// generation the take reported), unless a start has reserved the slot since:
// the flag is then that start's, and clearing it would end its run. Errors:
// the slot's lock error as it gives it, "Failed to update capturing state: {}".
Result<void> clear_capturing_unless_restarted(AudioState& audio, TaskSlot::Generation ended);

}  // namespace speaker

// The capturing flag at the end of a run: after a stop or the overlay's
// closing took it out of the slot, or after a start found its reservation
// taken before it could store its run. Shared by the microphone's and the
// system audio's commands.
#pragma once

#include "common/result.h"
#include "speaker/audio_state.h"
#include "speaker/task_slot.h"

namespace speaker {

// Clears the capturing flag for the run of generation `ended` (the one a take
// reported, or a start's own), unless a start has reserved the slot since:
// the flag is then that start's, and clearing it would end its run. Errors:
// the slot's lock error as it gives it, "Failed to update capturing state: {}".
Result<void> clear_capturing_unless_restarted(AudioState& audio, TaskSlot::Generation ended);

}  // namespace speaker

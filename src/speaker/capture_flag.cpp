/*
 * Lowers the capturing flag from within the slot's generation check; the callback returns nothing,
 * so `cleared` carries a flag lock error out to the caller.
 */
#include "speaker/capture_flag.h"

namespace speaker {

Result<void> clear_capturing_unless_restarted(AudioState& audio, TaskSlot::Generation ended) {
  Result<void> cleared;
  Result<bool> latest = audio.task->if_latest(ended, [&] {
    auto capturing = audio.is_capturing->lock("Failed to update capturing state: ");
    if (!capturing) {
      cleared = error(capturing.error());
      return;
    }
    **capturing = false;
  });
  if (!latest) return error(latest.error());
  return cleared;
}

}  // namespace speaker

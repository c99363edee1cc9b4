/*
 * Reads and replaces the shared settings as whole records under their lock, and returns a failed
 * lock as an error.
 */
#include "speaker/vad_config_commands.h"

#include "speaker/vad_config_check.h"

namespace speaker::commands {

Result<void> update_vad_config(AudioState& audio, VadConfig config) {
  // Checked before locking, so a refused record never waits for the lock.
  if (Result<void> checked = check_vad_config(config); !checked) return checked;
  auto stored = audio.vad_config->lock("Failed to update VAD config: ");
  if (!stored) return error(stored.error());
  **stored = config;
  return {};
}

Result<VadConfig> get_vad_config(AudioState& audio) {
  auto stored = audio.vad_config->lock("Failed to get VAD config: ");
  if (!stored) return error(stored.error());
  return **stored;
}

}  // namespace speaker::commands

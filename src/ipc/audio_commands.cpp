#include "ipc/command_table.h"
#include "speaker/audio_devices.h"
#include "speaker/diagnostics.h"

namespace ipc {

// The device lists and the diagnostics of setup and troubleshooting.
std::vector<Command> audio_commands() {
  return {
      command("get_input_devices", CommandKind::Sync, speaker::commands::get_input_devices),
      command("get_output_devices", CommandKind::Sync, speaker::commands::get_output_devices),
      command("test_audio_capture", CommandKind::Async, speaker::commands::test_audio_capture, App{}, Stop{}),
      command("test_groq_api", CommandKind::Async, speaker::commands::test_groq_api, App{}, Stop{}),
  };
}

}  // namespace ipc

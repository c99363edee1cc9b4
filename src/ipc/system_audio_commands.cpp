/*
 * Binds the system-audio commands to functions in speaker::commands. Most of them share one
 * AudioState, so starting, stopping, reading the status and changing the settings all meet in that
 * object. manual_stop_continuous gets the application and Stop instead, and
 * request_system_audio_access takes no arguments at all.
 */
#include "ipc/command_table.h"
#include "speaker/audio_state.h"
#include "speaker/capture_commands.h"
#include "speaker/system_audio_access.h"
#include "speaker/vad_config_commands.h"

namespace ipc {

// System-audio capture: start and stop, its status and settings, the manual
// end of a continuous recording and the access and rate probes.
std::vector<Command> system_audio_commands() {
  using speaker::AudioState;
  using speaker::commands::VadConfig;
  // Both vadConfig and deviceId may be left out when capture starts, but update_vad_config
  // requires its settings, under the name config. Starting also receives the page that sent the
  // command, and takes no Stop, unlike the two commands that end something. Only the last two
  // entries, the access check and the sample rate, are synchronous.
  return {
      command("start_system_audio_capture", CommandKind::Async, speaker::commands::start_system_audio_capture, App{},
              State<AudioState>{"audio"}, SendingPage{}, OptionalArg<VadConfig>{"vadConfig"},
              OptionalArg<std::string>{"deviceId"}),
      command("stop_system_audio_capture", CommandKind::Async, speaker::commands::stop_system_audio_capture, App{},
              State<AudioState>{"audio"}, Stop{}),
      command("manual_stop_continuous", CommandKind::Async, speaker::commands::manual_stop_continuous, App{}, Stop{}),
      command("get_capture_status", CommandKind::Async, speaker::commands::get_capture_status,
              State<AudioState>{"audio"}),
      command("get_vad_config", CommandKind::Async, speaker::commands::get_vad_config, State<AudioState>{"audio"}),
      command("update_vad_config", CommandKind::Async, speaker::commands::update_vad_config,
              State<AudioState>{"audio"}, Arg<VadConfig>{"config"}),
      command("request_system_audio_access", CommandKind::Async, speaker::commands::request_system_audio_access),
      command("check_system_audio_access", CommandKind::Sync, speaker::commands::check_system_audio_access,
              State<AudioState>{"audio"}),
      command("get_audio_sample_rate", CommandKind::Sync, speaker::commands::get_audio_sample_rate,
              State<AudioState>{"audio"}),
  };
}

}  // namespace ipc

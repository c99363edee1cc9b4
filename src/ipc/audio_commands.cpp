/*
 * Builds the command entries for live transcription, the device lists and the audio checks, each
 * tying a name to its function and to the sources of its arguments. Starting, stopping and muting
 * all name the same AudioState, which is how a later command reaches what an earlier one set up.
 */
#include "ipc/command_table.h"
#include "speaker/audio_devices.h"
#include "speaker/audio_state.h"
#include "speaker/diagnostics.h"
#include "speaker/transcription_commands.h"

namespace ipc {

// Live transcription, the device lists and the diagnostics of setup and
// troubleshooting.
std::vector<Command> audio_commands() {
  // The sending page goes to start_groq_transcription and test_audio_capture, but not to the stop
  // command. Only test_groq_api is wrapped as a call to the speech service.
  return {
      command("start_groq_transcription", CommandKind::Async, speaker::commands::start_groq_transcription, App{},
              State<speaker::AudioState>{"audio"}, SendingPage{}),
      command("stop_groq_transcription", CommandKind::Async, speaker::commands::stop_groq_transcription, App{},
              State<speaker::AudioState>{"audio"}, Stop{}),
      command("set_transcription_muted", CommandKind::Sync, speaker::commands::set_transcription_muted,
              State<speaker::AudioState>{"audio"}, Arg<bool>{"muted"}),
      command("get_input_devices", CommandKind::Sync, speaker::commands::get_input_devices),
      command("get_output_devices", CommandKind::Sync, speaker::commands::get_output_devices),
      command("test_audio_capture", CommandKind::Async, speaker::commands::test_audio_capture, App{}, SendingPage{},
              Stop{}),
      service_call(kSpeechService,
                   command("test_groq_api", CommandKind::Async, speaker::commands::test_groq_api, App{}, Stop{})),
  };
}

}  // namespace ipc

/*
 * Builds the table entries that open and close the interview overlay, report the active interview,
 * show a candidate in the main window, and move or resize windows. Opening, closing and reading
 * the interview share one ActiveInterview state; closing also receives the AudioState.
 */
#include "ipc/command_table.h"
#include "sessions/active_interview.h"
#include "speaker/audio_state.h"
#include "window/main_window.h"
#include "window/overlay.h"

namespace ipc {

std::vector<Command> window_commands() {
  // The overlay can be closed with no ids and no error text, since all five of those arguments are
  // optional. The state's label is "interview" in the first two entries and "state" in the third,
  // though the type is the same. The step of move_window is signed, while the height is unsigned
  // and so has no negative values.
  return {
      command("open_interview_overlay", CommandKind::Async, window::open_interview_overlay, App{},
              State<sessions::ActiveInterview>{"interview"}, Arg<sessions::InterviewContext>{"ctx"}),
      command("close_interview_overlay", CommandKind::Async, window::close_interview_overlay, App{},
              State<sessions::ActiveInterview>{"interview"}, State<speaker::AudioState>{"audio"},
              OptionalArg<std::int64_t>{"reportId"}, OptionalArg<std::int64_t>{"candidateId"},
              OptionalArg<std::int64_t>{"roleId"}, OptionalArg<std::string>{"reportError"},
              OptionalArg<std::int64_t>{"sessionId"}),
      command("get_active_interview", CommandKind::Sync, window::read_active_interview, App{},
              State<sessions::ActiveInterview>{"state"}, CallingWindow{}, SendingPage{}),
      command("open_candidate_profile_in_main", CommandKind::Sync, window::open_candidate_profile_in_main, App{},
              Arg<std::int64_t>{"roleId"}, Arg<std::int64_t>{"candidateId"}),
      command("move_window", CommandKind::Sync, window::move_window, App{}, Arg<std::string>{"direction"},
              Arg<std::int32_t>{"step"}),
      command("set_window_height", CommandKind::Sync, window::set_window_height, App{}, CallingWindow{},
              Arg<std::uint32_t>{"height"}),
  };
}

}  // namespace ipc

/*
 * Creates shared state objects of the application and hands them to the registry. Some are built
 * around functions from other modules, so speaker is tied to sessions and window here.
 */
#include "app/managed_state.h"

#include <memory>

#include "host/page_loads.h"
#include "sessions/active_interview.h"
#include "sessions/language_hint.h"
#include "shortcuts/registry.h"
#include "speaker/audio_state.h"
#include "speaker/language_hint_source.h"
#include "speaker/recording_refusal.h"
#include "speaker/transcript_relay.h"
#include "suggestions/session_cache.h"
#include "window/overlay_rounds.h"
#include "window/round_report.h"

namespace app {

void register_managed_state(host::StateRegistry& states) {
  states.manage(std::make_shared<speaker::AudioState>());
  states.manage(std::make_shared<sessions::ActiveInterview>());
  states.manage(std::make_shared<window::OverlayRounds>());
  // The speaker side gets its language hint through a function of sessions.
  states.manage(
      std::make_shared<speaker::LanguageHintSource>(speaker::LanguageHintSource{sessions::whisper_language_hint}));
  // refuse_recording_while_ending is handed over as a function and not called here, so the
  // decision is left to the time of use.
  states.manage(std::make_shared<speaker::RecordingRefusal>(
      speaker::RecordingRefusal{window::refuse_recording_while_ending}));
  states.manage(std::make_shared<shortcuts::RegisteredShortcuts>());
  states.manage(std::make_shared<shortcuts::MoveWindowState>());
  states.manage(std::make_shared<suggestions::SessionCache>());
  states.manage(std::make_shared<host::PageLoads>());
  // The function is passed, not its result, so the session is not fixed at registration.
  states.manage(std::make_shared<speaker::TranscriptRelay>(sessions::active_session_id));
}

}  // namespace app

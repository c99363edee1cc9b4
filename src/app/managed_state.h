// The process-wide state that run() registers before the event loop starts.
#pragma once

#include "host/state_registry.h"

namespace app {

// Registers, in this order: AudioState (voice-activity defaults, nothing
// capturing), ActiveInterview (none), the speaker's LanguageHintSource (the
// language of that interview), then RegisteredShortcuts, MoveWindowState,
// the suggestions' SessionCache, the windows' PageLoads and the speaker's
// TranscriptRelay (all empty).
void register_managed_state(host::StateRegistry& states);

}  // namespace app

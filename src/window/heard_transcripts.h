// What becomes of the transcripts heard in a round that no page of the
// overlay stored (see speaker::TranscriptRelay) when the round, or its page,
// ends. Each call takes only short locks and the database's, so the shell may
// call it on the main thread.
#pragma once

#include <cstdint>
#include <string>

#include "host/app_handle.h"
#include "host/page_loads.h"

namespace window {

// Window `window`'s page `page` asked for the round: when it is the overlay's
// page, it listens for transcripts from now on and gets those kept for it.
void page_asked_for_round(host::AppHandle& app, const std::string& window, const host::CallingPage& page);

// The round `session_id` ends, or its overlay's page is given up, without a
// page to store what it heard: the core stores it at the end of the round's
// transcript itself. A failure is logged; the end goes on.
void store_heard_transcripts(host::AppHandle& app, std::int64_t session_id);

// The overlay's page ended the round itself, having stored its transcript
// with the round's end: nothing kept is stored again.
void forget_heard_transcripts(host::AppHandle& app);

}  // namespace window

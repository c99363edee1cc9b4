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
// page, it listens for transcripts from now on, and what was kept for the
// page before it is stored first, for it to read with its round's lines.
void page_asked_for_round(host::AppHandle& app, const std::string& window, const host::CallingPage& page);

// The round ends, or its overlay's page is given up, without a page to store
// what it heard: the core stores each transcript at the end of the round it
// was heard in itself; in a round that can no longer change, not at all. A
// failure is logged; the end goes on.
void store_heard_transcripts(host::AppHandle& app);

// The overlay's page ended the round itself, having stored its transcript
// with the round's end: nothing kept is stored again, and nobody listens.
void forget_heard_transcripts(host::AppHandle& app);
// The same for round session_id alone, which ended while another round is
// active: what is kept for that one stays, and its page goes on listening.
void forget_heard_transcripts(host::AppHandle& app, std::int64_t session_id);

}  // namespace window

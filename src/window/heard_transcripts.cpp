#include "window/heard_transcripts.h"

#include <iostream>
#include <memory>
#include <vector>

#include "db/db_state.h"
#include "host/windows.h"
#include "sessions/transcript_update.h"
#include "speaker/transcript_relay.h"

namespace window {

void page_asked_for_round(host::AppHandle& app, const std::string& window, const host::CallingPage& page) {
  if (window != host::kOverlay || !page.still_shown_in(host::kOverlay)) return;
  if (const std::shared_ptr<speaker::TranscriptRelay> relay = app.states().find<speaker::TranscriptRelay>()) {
    relay->page_listens(app, page.id());
  }
}

void store_heard_transcripts(host::AppHandle& app, std::int64_t session_id) {
  const std::shared_ptr<speaker::TranscriptRelay> relay = app.states().find<speaker::TranscriptRelay>();
  if (!relay) return;
  const std::vector<std::string> heard = relay->take_unsaved();
  if (heard.empty()) return;
  const std::shared_ptr<db::DbState> db = app.states().find<db::DbState>();
  Result<void> stored = db ? sessions::append_heard_transcripts(*db, session_id, heard) : error("no database");
  if (stored) {
    std::cout << "TRANSCRIPTION: Stored " << heard.size() << " transcript(s) that no page stored in session "
              << session_id << std::endl;
  } else {
    std::cerr << "[quorel] " << heard.size() << " transcript(s) heard in session " << session_id
              << " could not be stored: " << stored.error() << std::endl;
  }
}

void forget_heard_transcripts(host::AppHandle& app) {
  if (const std::shared_ptr<speaker::TranscriptRelay> relay = app.states().find<speaker::TranscriptRelay>()) {
    (void)relay->take_unsaved();
  }
}

}  // namespace window

/*
 * Moves transcripts kept by the relay into the database, or drops them. Storing takes them out of
 * the relay first, groups them by round and appends each group to its session. A failed write is
 * logged and the texts are not put back. When the application has no relay, the calls do nothing.
 */
#include "window/heard_transcripts.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <utility>
#include <vector>

#include "db/db_state.h"
#include "host/windows.h"
#include "sessions/transcript_update.h"
#include "speaker/transcript_relay.h"

namespace window {

namespace {

// Stores each transcript at the end of its round's lines, in the order heard.
void store_in_their_rounds(host::AppHandle& app, const std::vector<speaker::HeardTranscript>& heard) {
  // A vector of pairs keeps the rounds in the order first heard. Transcripts from rounds 7, 8, 7
  // become two entries, 7 with two texts and 8 with one, so a session is written once with its
  // texts in order.
  std::vector<std::pair<std::int64_t, std::vector<std::string>>> by_round;
  for (const speaker::HeardTranscript& one : heard) {
    auto round = std::find_if(by_round.begin(), by_round.end(), [&](const auto& kept) { return kept.first == one.round; });
    // insert returns the position of the new entry, which matters because growing the vector
    // invalidates the iterator found before.
    if (round == by_round.end()) round = by_round.insert(by_round.end(), {one.round, {}});
    round->second.push_back(one.text);
  }
  const std::shared_ptr<db::DbState> db = app.states().find<db::DbState>();
  for (const auto& [session_id, texts] : by_round) {
    // A round that fails does not stop the ones after it; with no database, each round is logged
    // as failed.
    Result<void> stored = db ? sessions::append_heard_transcripts(*db, session_id, texts) : error("no database");
    if (stored) {
      std::cout << "TRANSCRIPTION: Stored " << texts.size() << " transcript(s) that no page stored in session "
                << session_id << std::endl;
    } else {
      std::cerr << "[quorel] " << texts.size() << " transcript(s) heard in session " << session_id
                << " could not be stored: " << stored.error() << std::endl;
    }
  }
}

}  // namespace

void page_asked_for_round(host::AppHandle& app, const std::string& window, const host::CallingPage& page) {
  // The page may have been replaced between asking and this call. One no longer shown must not
  // become the listener in place of its successor.
  if (window != host::kOverlay || !page.still_shown_in(host::kOverlay)) return;
  if (const std::shared_ptr<speaker::TranscriptRelay> relay = app.states().find<speaker::TranscriptRelay>()) {
    // One relay call both makes this page the listener and returns what was kept before it. The
    // storing is finished when this function returns, so lines the page reads afterwards include
    // those texts.
    store_in_their_rounds(app, relay->page_listens(page.id()));
  }
}

void store_heard_transcripts(host::AppHandle& app) {
  if (const std::shared_ptr<speaker::TranscriptRelay> relay = app.states().find<speaker::TranscriptRelay>()) {
    store_in_their_rounds(app, relay->take_unsaved());
  }
}

void forget_heard_transcripts(host::AppHandle& app) {
  // Empties the relay as store_heard_transcripts does but discards the result; storing it would
  // enter lines the page has already saved a second time.
  if (const std::shared_ptr<speaker::TranscriptRelay> relay = app.states().find<speaker::TranscriptRelay>()) {
    (void)relay->take_unsaved();
  }
}

void forget_heard_transcripts(host::AppHandle& app, std::int64_t session_id) {
  if (const std::shared_ptr<speaker::TranscriptRelay> relay = app.states().find<speaker::TranscriptRelay>()) {
    relay->forget(session_id);
  }
}

}  // namespace window

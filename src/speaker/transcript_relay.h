// TranscriptRelay: brings every transcript heard in a round to the overlay's
// page, so that none is lost while that page reloads or after it has gone.
//
// The overlay's page says it listens by asking for the round
// (get_active_interview). While that page lives, a transcript goes to it at
// once; while it does not (its web process ended and the window loads it
// again), the transcript waits. Either way it is kept, in the order heard,
// until a save of the transcript holds it (a line of the same words, so one
// said twice counts as saved once its first saying is): the overlay's next page gets
// every kept transcript again, oldest first, so that what the ended page
// showed but had not stored comes back too. At the round's end, what is
// still kept is handed to whoever ends it, to be stored by the core itself.
// Before any page listens (tests, or transcription outside a round) a
// transcript is only sent. At most kMostKept are kept; the oldest go first.
// Thread-safe; sending happens under the relay's lock, so that transcripts
// reach the page in the order they were heard, and nothing under that lock
// waits for the main thread, which takes it to save.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/app_handle.h"
#include "host/page_loads.h"
#include "runtime/main_thread_waits.h"

namespace speaker {

class TranscriptRelay {
 public:
  static constexpr std::size_t kMostKept = 500;

  // One transcript heard: sent to the listening page, if it lives, and kept
  // until saved. REQUIRES: no in-process listener of "transcription-result"
  // calls back into the relay.
  void deliver(host::AppHandle& app, const std::string& transcript);

  // The overlay's page `page` listens now: every kept transcript is sent to
  // it, oldest first, and later ones go to it as they come.
  void page_listens(host::AppHandle& app, host::PageLoads::Id page);

  // A transcript was saved that holds these spoken texts: kept transcripts
  // that were sent and are among them are kept no longer.
  void saved(const std::vector<std::string>& spoken_texts);

  // The round ends: what is kept (sent but never saved, or never sent),
  // oldest first, and nobody listens any more.
  std::vector<std::string> take_unsaved();

 private:
  struct Kept {
    std::string transcript;
    bool sent = false;
  };

  // REQUIRES: mutex_ is held.
  bool listener_lives(host::AppHandle& app) const;

  runtime::MainThreadLock mutex_{"the transcript relay's lock"};
  std::optional<host::PageLoads::Id> listener_;
  std::deque<Kept> kept_;
};

// Hands one transcript heard to the application's relay; sends it as it is
// where no relay is managed.
void deliver_transcript(host::AppHandle& app, const std::string& transcript);

}  // namespace speaker

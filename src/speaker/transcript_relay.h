// TranscriptRelay: brings every transcript heard in a round to the overlay's
// page, and keeps it until a store of that round holds it, so that none is
// lost while that page reloads or after it has gone.
//
// A transcript belongs to the round that was active when it was heard (the
// relay's RoundSource). The overlay's page says it listens by asking for the
// round (get_active_interview). While that page lives, a transcript goes to
// it at once; while it does not (its web process ended and the window loads
// it again), the transcript waits. Either way it is kept, in the order heard,
// until a store of its round holds it: one that leaves the round with more
// lines of its words than it had before, so that a line of the same words
// stored earlier never counts for it. When a new page of the overlay listens,
// and when the round ends without a page to store them, everything kept is
// handed over, to be stored by the core in the rounds it was heard in; the
// new page reads them back with the round's other lines, so a kept line is
// never sent twice. A transcript heard with no round active, or before any
// page listens (tests, transcription outside a round), is only sent. At most
// kMostKept are kept; the oldest go first.
//
// Thread-safe. Sending happens under the relay's lock, so that transcripts
// reach the page in the order they were heard, and nothing under that lock
// waits for the main thread, which takes it to store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/app_handle.h"
#include "host/page_loads.h"
#include "runtime/main_thread_waits.h"

namespace speaker {

// One transcript heard in a round and not stored there by any page.
struct HeardTranscript {
  std::string text;
  std::int64_t round = 0;

  bool operator==(const HeardTranscript&) const = default;
};

class TranscriptRelay {
 public:
  static constexpr std::size_t kMostKept = 500;

  // The session id of the round active now, if any; asked on the thread that
  // hears, before the relay's lock is taken.
  using RoundSource = std::function<std::optional<std::int64_t>(host::AppHandle&)>;

  explicit TranscriptRelay(RoundSource active_round) : active_round_(std::move(active_round)) {}

  // One transcript heard: sent to the listening page, if it lives, and kept
  // until stored. REQUIRES: no in-process listener of "transcription-result"
  // calls back into the relay.
  void deliver(host::AppHandle& app, const std::string& transcript);

  // The overlay's page `page` listens now: later transcripts go to it. What
  // was kept, oldest first, is handed over to be stored; the page reads it
  // from its round.
  std::vector<HeardTranscript> page_listens(host::PageLoads::Id page);

  // Round `round`'s lines, whose spoken texts were `before`, are `after` now:
  // for each text, as many kept transcripts of that round that were sent as
  // the store added lines of it, the oldest first, are kept no longer; nor is
  // any sent before the newest of those, which the page saw and left out.
  void stored(std::int64_t round, const std::vector<std::string>& before, const std::vector<std::string>& after);

  // Round `round` ended while another is active, its lines stored by its
  // page: what is kept of it is kept no longer.
  void forget(std::int64_t round);

  // The round ends: what is kept, oldest first, and nobody listens any more.
  std::vector<HeardTranscript> take_unsaved();

 private:
  struct Kept {
    HeardTranscript heard;
    bool sent = false;
  };

  // REQUIRES: mutex_ is held.
  bool listener_lives(host::AppHandle& app) const;
  // What is kept, let go of. REQUIRES: mutex_ is held.
  std::vector<HeardTranscript> take_kept();

  RoundSource active_round_;
  runtime::MainThreadLock mutex_{"the transcript relay's lock"};
  std::optional<host::PageLoads::Id> listener_;
  std::deque<Kept> kept_;
};

// Hands one transcript heard to the application's relay; sends it as it is
// where no relay is managed.
void deliver_transcript(host::AppHandle& app, const std::string& transcript);

}  // namespace speaker

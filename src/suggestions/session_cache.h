// The per-round context cache: each round's SessionContextCache is built from
// the database once, on first use, and then handed out as copies, so that a
// suggestion asked for every few exchanges costs a map lookup and a copy.
// Entries are never refreshed: later edits of the role, candidate or round are
// not seen while an entry exists.
//
// Lock order: a lookup takes the cache lock alone; an insertion takes it while
// the database lock is held; nothing takes the database lock while holding the
// cache lock. A poisoned cache lock is a miss or a skipped insertion, never an
// error. Thread-safe.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "db/db_state.h"
#include "runtime/poisonable.h"
#include "suggestions/session_context.h"

namespace suggestions {

// The application's one map from round id to its built context.
class SessionCache {
 public:
  // A copy of the round's entry; nothing when there is none or the lock is poisoned.
  std::optional<SessionContextCache> find(std::int64_t session_id);

  // Stores a copy, replacing any entry of the round; skipped when the lock is
  // poisoned. REQUIRES: the caller holds the database lock.
  void insert(std::int64_t session_id, const SessionContextCache& context);

  // Forgets the round's entry, so that its next user builds it afresh;
  // skipped when the lock is poisoned. Call it with the database lock
  // released.
  void erase(std::int64_t session_id);

 private:
  runtime::Poisonable<std::unordered_map<std::int64_t, SessionContextCache>> entries_{
      runtime::LockName{"the session context cache's lock"}};
};

// The round's cached context, built under the database lock and stored first
// when it has none. The caller holds no lock. Errors: "DB lock poisoned: ..."
// and those of build_session_context; nothing is stored then.
Result<SessionContextCache> load_or_build_cache(db::DbState& db, SessionCache& cache, std::int64_t session_id);

// Builds the round's context ahead of its first suggestion and prints
// "SUGGEST: Cached JD/resume context for session {id}", also when it was
// cached already. No permission is needed. session_id is decimal text
// ("Invalid session_id: {text}").
Result<void> warm_suggestion_cache(db::DbState& db, SessionCache& cache, const std::string& session_id);

}  // namespace suggestions

/*
 * Keeps built round contexts in a locked map and fills it on demand. A request looks in the map
 * first; on a miss it takes the database lock, builds the context, stores a copy and returns it.
 * Warming follows the same path and throws the context away, so the first real request finds it
 * ready.
 */
#include "suggestions/session_cache.h"

#include <iostream>

#include "text/session_id.h"

namespace suggestions {

std::optional<SessionContextCache> SessionCache::find(std::int64_t session_id) {
  auto entries = entries_.lock();
  if (!entries) return std::nullopt;
  const auto found = (*entries)->find(session_id);
  if (found == (*entries)->end()) return std::nullopt;
  return found->second;
}

void SessionCache::insert(std::int64_t session_id, const SessionContextCache& context) {
  auto entries = entries_.lock();
  if (!entries) return;
  (**entries)[session_id] = context;
}

void SessionCache::erase(std::int64_t session_id) {
  auto entries = entries_.lock();
  if (!entries) return;
  (*entries)->erase(session_id);
}

Result<SessionContextCache> load_or_build_cache(db::DbState& db, SessionCache& cache, std::int64_t session_id) {
  // The cache lock is already released here, because find returns a copy; that is what allows the
  // database lock to be taken next.
  if (std::optional<SessionContextCache> cached = cache.find(session_id)) return std::move(*cached);

  auto locked = db.lock();
  if (!locked) return error(locked.error());
  Result<SessionContextCache> built = build_session_context(**locked, session_id);
  // A failed build leaves before the insertion, so the next call for this round tries again.
  if (!built) return built;
  cache.insert(session_id, *built);
  return built;
}

Result<void> warm_suggestion_cache(db::DbState& db, SessionCache& cache, const std::string& session_id) {
  const Result<std::int64_t> id = text::parse_session_id(session_id);
  if (!id) return error(id.error());
  if (Result<SessionContextCache> context = load_or_build_cache(db, cache, *id); !context) {
    return error(context.error());
  }
  std::cout << "SUGGEST: Cached JD/resume context for session " << *id << std::endl;
  return {};
}

}  // namespace suggestions
